// contact-sheet: lays every picture of a resource tree out on PNG sheets for review at a glance.
//
//   contact-sheet [--font FILE.ttf] <resource dir> <output dir>
//
// Pictures (.png, .jpg, .jpeg, any case, found recursively) are grouped by their top-level folder, one sheet per
// folder ("sheet-root.png" for the files at the top, "sheet-<folder>.png" for the others; a folder too large for
// one sheet continues on "sheet-<folder>-2.png" and so on). Each picture sits in a cell over a checkerboard, so its
// transparent parts show; it is scaled down to fit when large (a full-screen picture gets a double-size cell) and
// up when tiny, and beneath it are its path and its real size in pixels. Old sheet-*.png files in the output
// folder are removed first, so a deleted picture does not linger on a stale sheet.
//
// A picture that cannot be read gets a red cell and one line on standard error; the sheet is still written.
// Captions use fonts/architep.ttf from the resource tree when it is there (or --font), else DejaVu Sans, else
// the cells go without captions.
#include "tools/common/Image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using tools::Image;
using tools::Rgba;

namespace {

constexpr int kSheetWidth = 2048;
constexpr int kMargin = 24;
constexpr int kColumns = 6;
constexpr int kCellWidth = (kSheetWidth - 2 * kMargin) / kColumns;
constexpr int kThumbWidth = kCellWidth - 20;
constexpr int kThumbHeight = 230;
constexpr int kCaptionHeight = 50;
constexpr int kCellHeight = kThumbHeight + kCaptionHeight + 14;
constexpr int kHeaderHeight = 76;
constexpr int kRowsPerSheet = 14;  // keeps a sheet under ~4200 px tall
constexpr int kTinySide = 24;      // pictures smaller than this are enlarged so they can be seen at all

constexpr Rgba kPaper{246, 241, 232, 255};
constexpr Rgba kInk{74, 52, 38, 255};
constexpr Rgba kMuted{130, 110, 95, 255};
constexpr Rgba kCheckLight{255, 255, 255, 255};
constexpr Rgba kCheckDark{214, 214, 214, 255};
constexpr Rgba kFrame{200, 186, 166, 255};
constexpr Rgba kBroken{214, 72, 60, 255};

struct Entry {
    std::string path;  // relative to the resource dir, '/' separated
    Image image;       // empty when unreadable
};

class Fonts {
public:
    explicit Fonts(const std::string& file) {
        if (file.empty()) return;
        for (int size : {34, 17, 15, 13}) {
            TTF_Font* f = TTF_OpenFont(file.c_str(), size);
            if (!f) {
                std::fprintf(stderr, "contact-sheet: cannot open font %s: %s\n", file.c_str(), TTF_GetError());
                close();
                return;
            }
            fonts_[size] = f;
        }
    }
    ~Fonts() { close(); }
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    bool usable() const { return !fonts_.empty(); }

    // The text at the largest of `sizes` that fits `maxWidth`; at the smallest size, it is cut from the left.
    Image render(std::string text, std::initializer_list<int> sizes, int maxWidth, Rgba color) const {
        if (!usable() || text.empty()) return {};
        TTF_Font* font = nullptr;
        for (int size : sizes) {
            font = fonts_.at(size);
            int w = 0, h = 0;
            if (TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0 && w <= maxWidth) return draw(font, text, color);
        }
        // Drop whole UTF-8 characters from the front until it fits behind an ellipsis.
        while (text.size() > 1) {
            size_t cut = 1;
            while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) ++cut;
            text.erase(0, cut);
            const std::string shown = "\xE2\x80\xA6" + text;
            int w = 0, h = 0;
            if (TTF_SizeUTF8(font, shown.c_str(), &w, &h) == 0 && w <= maxWidth) return draw(font, shown, color);
        }
        return draw(font, text, color);
    }

private:
    static Image draw(TTF_Font* font, const std::string& text, Rgba color) {
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{color.r, color.g, color.b, color.a});
        if (!s) return {};
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!rgba) return {};
        Image out(rgba->w, rgba->h);
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
            std::copy(row, row + size_t(rgba->w) * 4, reinterpret_cast<uint8_t*>(&out.at(0, y)));
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
        return out;
    }
    void close() {
        for (auto& [size, f] : fonts_) TTF_CloseFont(f);
        fonts_.clear();
    }
    std::map<int, TTF_Font*> fonts_;
};

bool isPicture(const fs::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

std::string safeName(const std::string& folder) {
    std::string out;
    for (unsigned char c : folder) out += (std::isalnum(c) || c == '-' || c == '_' || c == '.') ? char(c) : '_';
    return out.empty() ? "_" : out;
}

void checkerboard(Image& sheet, int x, int y, int w, int h) {
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px)
            if (x + px >= 0 && x + px < sheet.width && y + py >= 0 && y + py < sheet.height)
                sheet.at(x + px, y + py) = ((px / 10 + py / 10) % 2) ? kCheckDark : kCheckLight;
}

void frame(Image& sheet, int x, int y, int w, int h, Rgba color, int weight = 1) {
    sheet.fillRect(x - weight, y - weight, w + 2 * weight, weight, color);
    sheet.fillRect(x - weight, y + h, w + 2 * weight, weight, color);
    sheet.fillRect(x - weight, y, weight, h, color);
    sheet.fillRect(x + w, y, weight, h, color);
}

// Nearest-neighbour enlargement, so a tiny picture's pixels stay crisp.
Image enlarged(const Image& src, int factor) {
    Image out(src.width * factor, src.height * factor);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.at(x, y) = src.at(x / factor, y / factor);
    return out;
}

// Where an entry goes on a sheet: its top-left grid cell and how many cells square it spans.
struct Placed {
    const Entry* entry;
    int column, row, span;
};

// Large pictures (backgrounds, full screens) get a 2 x 2 block, so they are not shrunk below half size for nothing.
int spanOf(const Entry& e) {
    if (e.image.empty()) return 1;
    return std::min(double(kThumbWidth) / e.image.width, double(kThumbHeight) / e.image.height) < 0.5 ? 2 : 1;
}

void drawCell(Image& sheet, const Fonts& fonts, const Placed& p) {
    const Entry& e = *p.entry;
    const int cellX = kMargin + p.column * kCellWidth, cellY = kHeaderHeight + p.row * kCellHeight;
    const int cellW = p.span * kCellWidth;
    const int boxW = cellW - (kCellWidth - kThumbWidth), boxH = p.span * kCellHeight - (kCellHeight - kThumbHeight);
    const int boxX = cellX + (cellW - boxW) / 2, boxY = cellY + 8;
    std::string sizeText;
    if (e.image.empty()) {
        sheet.fillRect(boxX, boxY, boxW, boxH, {250, 226, 222, 255});
        frame(sheet, boxX, boxY, boxW, boxH, kBroken, 3);
        const int ox = (boxW - boxH) / 2;
        for (int i = 0; i < boxH; ++i) {  // a red cross
            sheet.fillRect(boxX + ox + i - 1, boxY + i, 3, 1, kBroken);
            sheet.fillRect(boxX + ox + boxH - i - 2, boxY + i, 3, 1, kBroken);
        }
        sizeText = "unreadable";
    } else {
        Image thumb;
        const int w = e.image.width, h = e.image.height;
        const double fit = std::min({1.0, double(boxW) / w, double(boxH) / h});
        int factor = 1;
        if (std::max(w, h) < kTinySide) factor = std::max(1, std::min(kTinySide / std::max(w, h), boxH / h));
        if (factor > 1) thumb = enlarged(e.image, factor);
        else if (fit < 1.0) thumb = e.image.scaledTo(std::max(1, int(std::lround(w * fit))), std::max(1, int(std::lround(h * fit))));
        else thumb = e.image;
        const int tx = boxX + (boxW - thumb.width) / 2, ty = boxY + (boxH - thumb.height) / 2;
        checkerboard(sheet, tx, ty, thumb.width, thumb.height);
        sheet.drawOver(thumb, tx, ty);
        frame(sheet, tx, ty, thumb.width, thumb.height, kFrame);
        sizeText = std::to_string(w) + " \xC3\x97 " + std::to_string(h);
        if (factor > 1) sizeText += "  (shown \xC3\x97" + std::to_string(factor) + ")";
        else if (fit < 1.0) sizeText += "  (shown " + std::to_string(int(std::lround(fit * 100))) + " %)";
    }
    const int captionY = boxY + boxH + 4;
    const Image name = fonts.render(e.path, {17, 15, 13}, cellW - 8, kInk);
    sheet.drawOver(name, cellX + (cellW - name.width) / 2, captionY);
    const Image size = fonts.render(sizeText, {15, 13}, cellW - 8, e.image.empty() ? kBroken : kMuted);
    sheet.drawOver(size, cellX + (cellW - size.width) / 2, captionY + 22);
}

// Flows the entries into grid cells, first free place first, starting a new sheet when one is full.
std::vector<std::vector<Placed>> layOut(const std::vector<Entry>& entries) {
    std::vector<std::vector<Placed>> sheets(1);
    std::vector<std::vector<bool>> used(kRowsPerSheet, std::vector<bool>(kColumns, false));
    auto fits = [&](int col, int row, int span) {
        if (col + span > kColumns || row + span > kRowsPerSheet) return false;
        for (int r = row; r < row + span; ++r)
            for (int c = col; c < col + span; ++c)
                if (used[r][c]) return false;
        return true;
    };
    for (const Entry& e : entries) {
        const int span = spanOf(e);
        bool placed = false;
        for (int pass = 0; pass < 2 && !placed; ++pass) {
            for (int row = 0; row < kRowsPerSheet && !placed; ++row)
                for (int col = 0; col < kColumns && !placed; ++col)
                    if (fits(col, row, span)) {
                        for (int r = row; r < row + span; ++r)
                            for (int c = col; c < col + span; ++c) used[r][c] = true;
                        sheets.back().push_back({&e, col, row, span});
                        placed = true;
                    }
            if (!placed) {  // this sheet is full: start the next
                sheets.emplace_back();
                for (auto& r : used) std::fill(r.begin(), r.end(), false);
            }
        }
    }
    return sheets;
}

bool writeSheet(const Fonts& fonts, const std::string& title, const std::vector<Placed>& placed, const fs::path& file) {
    int rows = 1;
    for (const Placed& p : placed) rows = std::max(rows, p.row + p.span);
    Image sheet(kSheetWidth, kHeaderHeight + rows * kCellHeight + kMargin, kPaper);
    const Image heading = fonts.render(title, {34, 17}, kSheetWidth - 2 * kMargin, kInk);
    sheet.drawOver(heading, kMargin, (kHeaderHeight - heading.height) / 2);
    sheet.fillRect(kMargin, kHeaderHeight - 6, kSheetWidth - 2 * kMargin, 2, kFrame);
    for (const Placed& p : placed) drawCell(sheet, fonts, p);
    std::string error;
    if (!tools::savePng(sheet, file.string(), &error)) {
        std::fprintf(stderr, "contact-sheet: cannot write %s: %s\n", file.c_str(), error.c_str());
        return false;
    }
    std::printf("contact-sheet: %s (%zu pictures)\n", file.c_str(), placed.size());
    return true;
}

std::string pickFont(const std::string& given, const fs::path& resources) {
    if (!given.empty()) return given;
    for (const fs::path& p : {resources / "fonts" / "architep.ttf", fs::path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")}) {
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    std::fprintf(stderr, "contact-sheet: no caption font found; sheets will have no captions\n");
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    std::string fontFile;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--font" && i + 1 < argc) fontFile = argv[++i];
        else positional.push_back(arg);
    }
    if (positional.size() != 2) {
        std::fprintf(stderr, "usage: contact-sheet [--font FILE.ttf] <resource dir> <output dir>\n");
        return 2;
    }
    const fs::path resources = positional[0], output = positional[1];
    std::error_code ec;
    if (!fs::is_directory(resources, ec)) {
        std::fprintf(stderr, "contact-sheet: %s is not a folder\n", resources.c_str());
        return 1;
    }
    if (TTF_Init() != 0 || (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & (IMG_INIT_PNG | IMG_INIT_JPG)) == 0) {
        std::fprintf(stderr, "contact-sheet: cannot start SDL_ttf/SDL_image: %s\n", SDL_GetError());
        return 1;
    }

    std::vector<std::string> paths;
    const fs::path outputAbs = fs::weakly_canonical(output, ec);
    for (auto it = fs::recursive_directory_iterator(resources, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec) && fs::weakly_canonical(it->path(), ec) == outputAbs) {
            it.disable_recursion_pending();  // never sheet our own sheets
            continue;
        }
        if (it->is_regular_file(ec) && isPicture(it->path()))
            paths.push_back(it->path().lexically_relative(resources).generic_string());
    }
    if (ec) std::fprintf(stderr, "contact-sheet: stopped listing %s early: %s\n", resources.c_str(), ec.message().c_str());
    std::sort(paths.begin(), paths.end());

    std::map<std::string, std::vector<Entry>> groups;  // "" is the top level
    for (const std::string& p : paths) {
        const size_t slash = p.find('/');
        Entry e{p, {}};
        std::string error;
        e.image = tools::loadImage((resources / p).string(), &error);
        if (e.image.empty()) std::fprintf(stderr, "contact-sheet: cannot read %s: %s\n", p.c_str(), error.c_str());
        groups[slash == std::string::npos ? "" : p.substr(0, slash)].push_back(std::move(e));
    }

    fs::create_directories(output, ec);
    if (ec) {
        std::fprintf(stderr, "contact-sheet: cannot create %s: %s\n", output.c_str(), ec.message().c_str());
        return 1;
    }
    for (const auto& old : fs::directory_iterator(output, ec)) {
        const std::string name = old.path().filename().string();
        if (name.rfind("sheet-", 0) == 0 && old.path().extension() == ".png") fs::remove(old.path(), ec);
    }

    bool ok = true;
    {
        const Fonts fonts(pickFont(fontFile, resources));  // closed before TTF_Quit
        for (const auto& [folder, entries] : groups) {
            const std::string base = "sheet-" + (folder.empty() ? std::string("root") : safeName(folder));
            const auto sheets = layOut(entries);
            for (size_t part = 0; part < sheets.size(); ++part) {
                std::string title = (folder.empty() ? std::string("top level") : folder + "/") + "  \xE2\x80\x94  " +
                                    std::to_string(entries.size()) + (entries.size() == 1 ? " picture" : " pictures");
                if (sheets.size() > 1) title += "  (part " + std::to_string(part + 1) + " of " + std::to_string(sheets.size()) + ")";
                const std::string file = base + (part ? "-" + std::to_string(part + 1) : "") + ".png";
                ok = writeSheet(fonts, title, sheets[part], output / file) && ok;
            }
        }
    }
    if (groups.empty()) std::printf("contact-sheet: no pictures under %s\n", resources.c_str());
    TTF_Quit();
    IMG_Quit();
    return ok ? 0 : 1;
}
