/*
 * Converts text between QString and the ANSI code pages 1252 and 1253 with Qt's codecs; both
 * directions share one choice of codec and fall back to Latin-1 when Qt lacks it.
 */
#include "platform/os/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace platform::os {

namespace {
const char* codecName(int codePage)
{
    // Any number but 1253, 0 included, means 1252.
    return codePage == 1253 ? "windows-1253" : "windows-1252";
}
} // namespace

QString decodeAnsi(const QByteArray& bytes, int codePage)
{
    QStringDecoder decoder(codecName(codePage));
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

QByteArray encodeAnsi(const QString& text, int codePage)
{
    QStringEncoder encoder(codecName(codePage));
    if (!encoder.isValid())
        return text.toLatin1();
    return encoder.encode(text);
}

} // namespace platform::os
