#include "platform/db/SqlFunctions.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

namespace platform::db {

namespace {

// The bytes of a text or blob as stored (a text in UTF-8), or nullptr for
// any other value.
const unsigned char* bytesOf(sqlite3_value* v, int& size)
{
    const int type = sqlite3_value_type(v);
    const unsigned char* p = nullptr;
    if (type == SQLITE_TEXT)
        p = sqlite3_value_text(v);
    else if (type == SQLITE_BLOB)
        p = static_cast<const unsigned char*>(sqlite3_value_blob(v));
    else
        return nullptr;
    size = sqlite3_value_bytes(v);
    static const unsigned char empty = 0;
    return p ? p : &empty;
}

// digest(x): BLAKE2b-256 of the type and the bytes of a text or blob.
void digest(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    int size = 0;
    const unsigned char* p = bytesOf(argv[0], size);
    if (!p) {
        sqlite3_result_null(ctx);
        return;
    }
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    hash.addData(QByteArrayView(sqlite3_value_type(argv[0]) == SQLITE_TEXT ? "t" : "b", 1));
    hash.addData(QByteArrayView(p, size));
    const QByteArray result = hash.result();
    sqlite3_result_blob(ctx, result.constData(), int(result.size()), SQLITE_TRANSIENT);
}

// left_chars(x, n, tail): the first n characters of a longer text or blob,
// counted as SQLite's own text functions count them, followed by tail.
void leftChars(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    int size = 0;
    const unsigned char* p = bytesOf(argv[0], size);
    const sqlite3_int64 n = sqlite3_value_int64(argv[1]);
    int end = 0;
    for (sqlite3_int64 chars = 0; p && end < size && chars < n; ++chars) {
        if (p[end++] >= 0xC0) {
            while (end < size && (p[end] & 0xC0) == 0x80)
                ++end;
        }
    }
    if (!p || end >= size) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    int tailSize = 0;
    const unsigned char* tail = bytesOf(argv[2], tailSize);
    QByteArray out(reinterpret_cast<const char*>(p), end);
    if (tail)
        out.append(reinterpret_cast<const char*>(tail), tailSize);
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

} // namespace

bool registerSqlFunctions(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* h = *static_cast<sqlite3* const*>(handle.constData());
    if (!h)
        return false;
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    return sqlite3_create_function_v2(h, "digest", 1, flags, nullptr, digest, nullptr, nullptr, nullptr) == SQLITE_OK
           && sqlite3_create_function_v2(h, "left_chars", 3, flags, nullptr, leftChars, nullptr, nullptr, nullptr)
                  == SQLITE_OK;
}

} // namespace platform::db
