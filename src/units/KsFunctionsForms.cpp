#include "units/KsFunctionsForms.h"
#include <QImage>
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

extern "C" {
#include <jpeglib.h>
}

const QString SNotJpeg = QStringLiteral("File gambar bukan gambar JPEG yang valid");
const QString SJpegTooLarge = QStringLiteral("Ukuran gambar terlalu besar (%1 piksel)");

namespace {
// The decoded picture may take at most this much memory (the image reader's usual limit).
constexpr quint64 MaxJpegBytes = 256ull * 1024 * 1024;

struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

extern "C" void jpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

extern "C" void jpegSilent(j_common_ptr, int) {}

// Decodes JPEG bytes into an RGB image; a null image when they are not a JPEG.
// Raises EKsError (SJpegTooLarge) for a picture too large to hold.
QImage decodeJpeg(const QByteArray& bytes) {
    if (bytes.size() < 4 || uchar(bytes[0]) != 0xFF || uchar(bytes[1]) != 0xD8)
        return QImage();
    jpeg_decompress_struct cinfo{};
    JpegErrorManager err{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = jpegErrorExit;
    err.pub.emit_message = jpegSilent;
    QImage* image = new QImage(); // on the heap: longjmp must not skip a destructor
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        delete image;
        return QImage();
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 (unsigned long)bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    // A damaged header can claim any size: the picture is refused before memory for
    // it is taken, and a failed allocation is refused rather than written through.
    const quint64 bytesNeeded = quint64(cinfo.output_width) * cinfo.output_height * 3;
    if (bytesNeeded > MaxJpegBytes ||
        (*image = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB888))
            .isNull()) {
        const QString size = QStringLiteral("%1 x %2").arg(cinfo.output_width).arg(cinfo.output_height);
        jpeg_destroy_decompress(&cinfo);
        delete image;
        throw EKsError(SJpegTooLarge.arg(size));
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = image->scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    QImage result = std::move(*image);
    delete image;
    return result;
}

QByteArray encodeJpeg(const QImage& source) {
    const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo{};
    JpegErrorManager err{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = jpegErrorExit;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        throw EKsError(SNotJpeg);
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(rgb.width());
    cinfo.image_height = JDIMENSION(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo); // the library's default quality
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<uchar*>(rgb.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return out;
}

} // namespace

void ResizeJpeg(QByteArray& picture, int maxSize) {
    const QImage image = decodeJpeg(picture);
    if (image.isNull() || image.width() == 0 || image.height() == 0 || maxSize <= 0)
        throw EKsError(SNotJpeg);
    const double factor =
        image.width() < image.height() ? double(maxSize) / image.height() : double(maxSize) / image.width();
    const int w = std::max(1, int(std::lround(image.width() * factor)));
    const int h = std::max(1, int(std::lround(image.height() * factor)));
    const QImage scaled = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture = encodeJpeg(scaled);
}
