# The loopback HTTP server the client tests talk to. Debian ships cpp-httplib as a compiled library built
# with TLS, zlib and brotli switched on, and its header must be read with the same switches or the class
# layouts disagree; pkg-config supplies both the switches and the library.
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
list(APPEND BRINMOOR_TEST_LIBS PkgConfig::CPP_HTTPLIB)
