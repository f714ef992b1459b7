// The text encodings a CSV table is read in.
#include "PeopleCsvDecoder.h"

#include <algorithm>

namespace PeopleCsv {

namespace {

constexpr char Bom[] = "\xEF\xBB\xBF";

// The formats to save a table in, as the two spreadsheets name them.
const char16_t SaveAsUtf8[] =
    u"Сохраните таблицу в Excel как «CSV UTF-8 (разделитель - запятая)» или «Текст Юникод», "
    u"в LibreOffice — как «Текст CSV» с кодировкой «Юникод (UTF-8)», и импортируйте её снова.";

QString notText()
{
    return QStringLiteral("Файл не текстовый (в нём есть нулевые байты): это не таблица CSV, а, например, PDF, "
                          "картинка или документ. ")
           + QString::fromUtf16(SaveAsUtf8);
}

// The line of the first bytes of `bytes` that are no UTF-8 character,
// counting from 1.
int firstLineNotUtf8(QByteArrayView bytes)
{
    int line = 1;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(bytes.sliced(start, i - start));
        if (decoder.hasError())
            return line;
        if (i + 1 < bytes.size() && bytes[i] == '\r' && bytes[i + 1] == '\n')
            ++i;
        ++line;
        start = i + 1;
    }
    return line;
}

// Whether `bytes`, the start of a file without a byte-order mark, look like
// UTF-16: every other byte the high byte of a Latin or a Cyrillic letter,
// and the bytes between them not zero.
bool looksLikeUtf16(QByteArrayView bytes)
{
    const qsizetype pairs = std::min<qsizetype>(bytes.size(), 4096) / 2;
    if (pairs < 2)
        return false;
    for (const int high : {0, 1}) {
        qsizetype zeros = 0, highOfLetters = 0, lowNotZero = 0;
        for (qsizetype i = 0; i < pairs; ++i) {
            const char b = bytes[2 * i + high];
            zeros += b == 0 ? 1 : 0;
            highOfLetters += b == 0 || b == 4 ? 1 : 0;
            lowNotZero += bytes[2 * i + 1 - high] != 0 ? 1 : 0;
        }
        if (zeros > 0 && highOfLetters * 10 >= pairs * 9 && lowNotZero * 10 >= pairs * 9)
            return true;
    }
    return false;
}

// `bytes` read as Windows-1251, the 8-bit text of Russian Windows. Its upper
// half comes from a table of its own: Qt knows the encoding only where it
// has ICU, which the Qt for Windows leaves out.
QString fromWindows1251(QByteArrayView bytes)
{
    static constexpr char16_t Upper[64] = {
        0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
        0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
        0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
        0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
        0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        // А … я from 0xC0 on, in the order of the alphabet.
        *out++ = QChar(u < 0x80 ? char16_t(u) : u >= 0xC0 ? char16_t(0x0410 + (u - 0xC0)) : Upper[u - 0x80]);
    }
    return text;
}

} // namespace

Decoder::Decoder(IsHeader isHeader)
    : isHeader_(std::move(isHeader))
{ }

bool Decoder::fail(const QString &why)
{
    error_ = why;
    return false;
}

// Says which encoding the start of the file, in `raw_`, is in; false when
// it is none read here.
bool Decoder::detect()
{
    const auto startsWith = [this](const char *bytes, qsizetype size) {
        return raw_.startsWith(QByteArrayView(bytes, size));
    };
    if (startsWith("\xFF\xFE", 2) || startsWith("\xFE\xFF", 2)) {
        encoding_ = raw_.startsWith('\xFF') ? Encoding::Utf16LE : Encoding::Utf16BE;
        raw_.remove(0, 2);
        // A byte-order mark after the first one is text.
        decoder_ = QStringDecoder(encoding_ == Encoding::Utf16LE ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                                  QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return true;
    }
    if (startsWith(Bom, 3))
        raw_.remove(0, 3);
    else if (looksLikeUtf16(raw_))
        return fail(QStringLiteral("Файл, похоже, в кодировке UTF-16, но без метки порядка байтов в начале: такой "
                                   "файл не читается. ")
                    + QString::fromUtf16(SaveAsUtf8));
    if (raw_.contains('\0'))
        return fail(notText());
    encoding_ = Encoding::Utf8;
    decoder_ =
        QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The first line that is not empty: in UTF-8, or the card index's header in Windows-1251.
    qsizetype start = 0;
    while (start < raw_.size() && (raw_[start] == '\r' || raw_[start] == '\n'))
        ++start;
    qsizetype end = start;
    while (end < raw_.size() && raw_[end] != '\r' && raw_[end] != '\n')
        ++end;
    const QByteArrayView first = QByteArrayView(raw_).sliced(start, end - start);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(first);
    if (utf8.hasError() && isHeader_(fromWindows1251(first)))
        encoding_ = Encoding::Windows1251;
    return true;
}

bool Decoder::decode(QByteArrayView bytes, bool last, QString &text)
{
    text.clear();
    raw_.append(bytes);
    if (encoding_ == Encoding::Unknown) {
        // The encoding is told by the start of the file and its first line.
        if (!last && raw_.size() < qsizetype(64) * 1024)
            return true;
        if (!detect())
            return false;
    }
    qsizetype whole = raw_.size();
    if (encoding_ == Encoding::Utf8 && !last) {
        // Not into a character cut off at the end of the piece: back to the
        // first byte of the last one, unless it is whole.
        qsizetype lead = whole - 1;
        while (lead > 0 && whole - lead < 4 && (static_cast<unsigned char>(raw_[lead]) & 0xC0) == 0x80)
            --lead;
        if (lead >= 0) {
            const auto b = static_cast<unsigned char>(raw_[lead]);
            const qsizetype length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            if (whole - lead < length)
                whole = lead;
        }
    } else if (encoding_ == Encoding::Utf16LE || encoding_ == Encoding::Utf16BE) {
        whole &= ~qsizetype(1);
        // Not between the two halves of a surrogate pair.
        if (!last && whole >= 2) {
            const auto high = static_cast<unsigned char>(raw_[whole - (encoding_ == Encoding::Utf16LE ? 1 : 2)]);
            if (high >= 0xD8 && high <= 0xDB)
                whole -= 2;
        }
        if (last && whole != raw_.size())
            return fail(QStringLiteral("Файл в кодировке UTF-16 обрывается посреди знака. ")
                        + QString::fromUtf16(SaveAsUtf8));
    }
    const QByteArrayView taken = QByteArrayView(raw_).first(whole);
    text = encoding_ == Encoding::Windows1251 ? fromWindows1251(taken) : decoder_.decode(taken);
    if (encoding_ != Encoding::Windows1251 && decoder_.hasError()) {
        // A line end that began in the piece before is no line of its own here.
        const int line = lineEnds_ + firstLineNotUtf8(taken) - (lastWasCr_ && taken.startsWith('\n') ? 1 : 0);
        return fail(QStringLiteral("Файл не в кодировке UTF-8: в строке %1 есть байты, которые не читаются как UTF-8. ")
                        .arg(line)
                    + QString::fromUtf16(SaveAsUtf8));
    }
    if (encoding_ == Encoding::Utf8) {
        for (const char b : taken) {
            if (b == '\n' && lastWasCr_) {
                lastWasCr_ = false;
                continue;
            }
            lineEnds_ += b == '\n' || b == '\r' ? 1 : 0;
            lastWasCr_ = b == '\r';
        }
    }
    raw_.remove(0, whole);
    if (text.contains(QChar(0)))
        return fail(notText());
    return true;
}

} // namespace PeopleCsv
