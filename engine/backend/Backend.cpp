#include "engine/backend/Backend.h"

namespace ferry {
namespace {
std::unique_ptr<Backend> g_backend;
}

Backend* backend() { return g_backend.get(); }
void setBackend(std::unique_ptr<Backend> b) { g_backend = std::move(b); }

}  // namespace ferry
