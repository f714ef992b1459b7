// The text encodings a CSV table of the card index is read in, as
// spreadsheets save one: UTF-8, with or without the byte-order mark; UTF-16,
// little- or big-endian, with its byte-order mark (a spreadsheet's "Unicode
// text"); and Windows-1251 (a spreadsheet's "CSV" on Russian Windows) when
// the file is not UTF-8 and its first line is the card index's header in
// Windows-1251. Any other file that is not UTF-8 is refused, and so is
// UTF-16 without a byte-order mark.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <functional>

namespace PeopleCsv {

// Turns the bytes of a table into its text a piece at a time, in the
// encoding the start of the file tells.
class Decoder
{
public:
    // Whether a line, read as Windows-1251, is the table's header.
    using IsHeader = std::function<bool(const QString &line)>;

    explicit Decoder(IsHeader isHeader);

    // Takes `bytes`, the next piece of the file (`last` when the file ends
    // with them), and puts into `text` the text of the whole characters
    // taken and not given before: nothing while the start of the file is too
    // short to tell its encoding. Returns false when the file is not text in
    // an encoding read here: error() says why, in Russian, and names the
    // formats to save the table in.
    bool decode(QByteArrayView bytes, bool last, QString &text);
    const QString &error() const { return error_; }

private:
    enum class Encoding { Unknown, Utf8, Windows1251, Utf16LE, Utf16BE };

    bool detect();
    bool fail(const QString &why);

    IsHeader isHeader_;
    Encoding encoding_ = Encoding::Unknown;
    QStringDecoder decoder_;
    QByteArray raw_;   // bytes taken and not yet decoded
    int lineEnds_ = 0; // in the UTF-8 bytes decoded so far
    bool lastWasCr_ = false;
    QString error_;
};

} // namespace PeopleCsv
