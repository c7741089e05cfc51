#pragma once
// Blocks of the RQ 1977 / RQ 1979 as the meter sends them, for the tests:
// the simulator's blocks, and bytes written by hand as one character each.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstring>

namespace rq197xtest {

// One character per byte, as the transaction hands a decoded reply over.
inline QString text(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}

inline QByteArray u16(quint32 v)
{
    QByteArray b;
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
    return b;
}

inline QByteArray u32(quint32 v)
{
    QByteArray b;
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
    return b;
}

inline QByteArray f32(float f)
{
    quint32 bits = 0;
    std::memcpy(&bits, &f, 4);
    return u32(bits);
}

// The dictionary entries read as their numbers ("482").
void NumberDictionary();

} // namespace rq197xtest
