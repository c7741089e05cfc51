#include "platform/basic/CodePage.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>
#include <array>

namespace platform::os {

namespace {

const char* codecName(int codePage)
{
    return codePage == 1253 ? "windows-1253" : "windows-1252";
}

// A single-byte code page as tables: the character of every byte, and the
// byte of every character above ASCII that the code page holds. Both come
// from the system's converter, byte by byte, so the tables give exactly what
// the converter gives (an unassigned byte decodes as the converter decodes
// it; a character the code page lacks goes to the converter).
struct CodePageTable {
    bool valid = false;
    std::array<char16_t, 256> chars{};
    QHash<char16_t, char> bytes;
};

CodePageTable makeTable(int codePage)
{
    CodePageTable t;
    QStringDecoder decoder(codecName(codePage));
    if (!decoder.isValid())
        return t;
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        const QString c = decoder.decode(QByteArrayView(&byte, 1));
        if (c.size() != 1)
            return t; // not a plain single-byte page: the converter does it all
        t.chars[size_t(b)] = c[0].unicode();
    }
    QStringEncoder encoder(codecName(codePage));
    for (int b = 128; b < 256; ++b) {
        const char16_t c = t.chars[size_t(b)];
        const QByteArray back = encoder.encode(QStringView(&c, 1));
        if (back.size() == 1 && back[0] == char(b) && !t.bytes.contains(c))
            t.bytes.insert(c, char(b));
    }
    t.valid = true;
    return t;
}

const CodePageTable& tableFor(int codePage)
{
    static const CodePageTable western = makeTable(1252);
    static const CodePageTable greek = makeTable(1253);
    return codePage == 1253 ? greek : western;
}

} // namespace

QString decodeAnsi(const QByteArray& bytes, int codePage)
{
    return decodeAnsi(QByteArrayView(bytes), codePage);
}

QString decodeAnsi(QByteArrayView bytes, int codePage)
{
    const CodePageTable& t = tableFor(codePage);
    if (!t.valid) {
        QStringDecoder decoder(codecName(codePage));
        if (!decoder.isValid())
            return QString::fromLatin1(bytes);
        return decoder.decode(bytes);
    }
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = t.chars[s[i]];
    return out;
}

QByteArray encodeAnsi(const QString& text, int codePage)
{
    const CodePageTable& t = tableFor(codePage);
    if (t.valid) {
        QByteArray out(text.size(), Qt::Uninitialized);
        char* d = out.data();
        const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
        qsizetype i = 0;
        for (; i < text.size(); ++i) {
            const char16_t c = s[i];
            if (c < 0x80 && t.chars[c] == c) {
                d[i] = char(c);
            } else if (const auto it = t.bytes.constFind(c); it != t.bytes.cend()) {
                d[i] = *it;
            } else {
                break;
            }
        }
        if (i == text.size())
            return out;
    }
    QStringEncoder encoder(codecName(codePage));
    if (!encoder.isValid())
        return text.toLatin1();
    return encoder.encode(text);
}

} // namespace platform::os
