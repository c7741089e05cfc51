#pragma once
// Builds an OLE2 compound file (512-byte sectors, 64-byte mini sectors)
// holding a few streams in its root storage, all in memory.
//
// The layout is fixed, so that the same streams always give the same bytes:
// the header; the large streams (4096 bytes and more) one after another in
// the order given; the mini stream with the small streams; the mini FAT; the
// directory (the root entry, then one entry per stream in the order given,
// the streams linked as a list sorted by name rather than as a tree); the
// FAT; and, for a FAT longer than the header's 109 entries, its extension
// sectors. Unused directory slots are zero, unused table entries free.
#include <QByteArray>
#include <QString>
#include <vector>

namespace platform::book::xls {

struct CompoundWriteStream {
    QString name; // at most 31 UTF-16 units
    QByteArray data;
};

// The container's bytes. Throws basic::RuntimeError (BookErr::FileAccess)
// when a stream does not fit the format (more than 4 GB in all).
QByteArray buildCompoundFile(const std::vector<CompoundWriteStream>& streams);

} // namespace platform::book::xls
