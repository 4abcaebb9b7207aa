#include "atlas/png_page_rows.h"

#include <png.h>

#include <QFile>
#include <QImageReader>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace atlas {

namespace {

// libpng reports an error by jumping back to the last setjmp; the functions that call into it keep
// only plain locals, so that the jump skips no destructor.
[[noreturn]] void onError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void onWarning(png_structp, png_const_charp) {}

bool readInfo(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    return true;
}

bool readRow(png_structp png, png_bytep row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_row(png, row, nullptr);
    return true;
}

class PngPageRows final : public PageRows {
public:
    ~PngPageRows() override {
        png_destroy_read_struct(&png_, &info_, nullptr);
        if (file_) std::fclose(file_);
    }

    bool open(const QString& path) {
        file_ = std::fopen(QFile::encodeName(path).constData(), "rb");
        if (!file_) return false;
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
        if (!png_) return false;
        info_ = png_create_info_struct(png_);
        if (!info_) return false;
        png_init_io(png_, file_);
        if (!readInfo(png_, info_)) return false;
        png_uint_32 width = 0, height = 0;
        int depth = 0, colourType = 0, interlace = 0;
        png_get_IHDR(png_, info_, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
        if (depth != 8 || interlace != PNG_INTERLACE_NONE || width == 0 || height == 0 || width > 32767 ||
            height > 32767)
            return false;
        size_ = QSize(int(width), int(height));
        // A page the toolkit's decode would refuse as too large is refused here too: its file may be
        // small, but its rows would take that much memory. The toolkit counts 4 bytes a pixel whatever the
        // image's format, a palette page's too.
        const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
        if (limitBytes > 0 && qint64(width) * 4 * height > limitBytes) return false;
        if (colourType == PNG_COLOR_TYPE_RGB_ALPHA) {
            format_ = QImage::Format_ARGB32_Premultiplied;
            return true;
        }
        png_colorp palette = nullptr;
        int entries = 0;
        if (colourType != PNG_COLOR_TYPE_PALETTE || !png_get_PLTE(png_, info_, &palette, &entries))
            return false;
        png_bytep alpha = nullptr;
        int alphas = 0;
        if (!png_get_tRNS(png_, info_, &alpha, &alphas, nullptr)) alphas = 0;
        for (int i = 0; i < entries; ++i)
            colours_.push_back(
                qRgba(palette[i].red, palette[i].green, palette[i].blue, i < alphas ? alpha[i] : 255));
        format_ = QImage::Format_Indexed8;
        return true;
    }

    QSize size() const override { return size_; }
    QImage::Format format() const override { return format_; }
    QList<QRgb> colorTable() const override { return colours_; }

    bool read(QImage& rows, int at, int count) override {
        if (count < 0 || at < 0 || at + count > rows.height() || rows.width() != size_.width() ||
            rows.format() != format_ || read_ + count > size_.height())
            return false;
        if (format_ == QImage::Format_Indexed8) {
            for (int y = 0; y < count; ++y, ++read_) {
                uchar* row = rows.scanLine(at + y);
                if (!readRow(png_, row)) return false;
                // An index past the colour table reads as entry 0, as in the toolkit's decode.
                for (int x = 0; x < size_.width(); ++x)
                    if (row[x] >= colours_.size()) row[x] = 0;
            }
            return true;
        }
        // RGBA bytes to premultiplied colour through the image's own conversion, as the cache's decode does.
        std::vector<uchar> rgba(std::size_t(size_.width()) * 4);
        QImage argb(size_.width(), 1, QImage::Format_ARGB32);
        for (int y = 0; y < count; ++y) {
            if (!readRow(png_, rgba.data())) return false;
            auto* to = reinterpret_cast<QRgb*>(argb.scanLine(0));
            for (int x = 0; x < size_.width(); ++x)
                to[x] = qRgba(rgba[std::size_t(x) * 4], rgba[std::size_t(x) * 4 + 1],
                              rgba[std::size_t(x) * 4 + 2], rgba[std::size_t(x) * 4 + 3]);
            const QImage premultiplied = argb.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            std::memcpy(rows.scanLine(at + y), premultiplied.constScanLine(0),
                        std::size_t(size_.width()) * 4);
            ++read_;
        }
        return true;
    }

    bool skip(int count) override {
        if (count < 0 || read_ + count > size_.height()) return false;
        std::vector<uchar> line(std::size_t(size_.width()) * (format_ == QImage::Format_Indexed8 ? 1 : 4));
        for (int y = 0; y < count; ++y, ++read_)
            if (!readRow(png_, line.data())) return false;
        return true;
    }

private:
    std::FILE* file_ = nullptr;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    QSize size_;
    QImage::Format format_ = QImage::Format_Invalid;
    QList<QRgb> colours_;
    int read_ = 0;  // rows read or passed over
};

}  // namespace

std::unique_ptr<PageRows> openPngPageRows(const QString& path) {
    auto rows = std::make_unique<PngPageRows>();
    if (!rows->open(path)) return nullptr;
    return rows;
}

}  // namespace atlas
