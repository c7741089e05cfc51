#pragma once
// The texts of a workbook's cells, numbered from 0 (the empty text). Their
// characters lie one after the other in one block, so a book of many
// different texts (a log's sample names) costs one allocation, not one each.
#include "platform/cells/BlockMemory.h"

#include <QString>
#include <QStringView>
#include <vector>

namespace platform::book {

class TextTable {
public:
    TextTable();
    TextTable(const TextTable& other);
    TextTable(TextTable&& other) noexcept;
    TextTable& operator=(const TextTable& other);
    TextTable& operator=(TextTable&& other) noexcept;
    ~TextTable();
    void swap(TextTable& other) noexcept;

    // Number of texts, the empty text 0 included.
    size_t size() const { return m_texts.size() + 1; }
    // The text at index (the empty text when there is none). The view stays
    // valid until the table changes.
    QStringView at(size_t index) const
    {
        if (index == 0 || index > m_texts.size())
            return {};
        const Entry& e = m_texts[index - 1];
        return {chars() + e.start, qsizetype(e.length)};
    }
    // Appends a text and gives its index.
    size_t add(QStringView text);
    // Keeps the texts whose keep entry is not 0, in their order, and sets
    // each kept entry to the text's new index (the empty text stays 0).
    void keepOnly(std::vector<quint32>& keep);

private:
    struct Entry {
        quint32 start;
        quint32 length;
    };
    const char16_t* chars() const { return static_cast<const char16_t*>(m_block.data); }
    size_t charCapacity() const { return m_block.size / sizeof(char16_t); }
    MemoryBlock m_block;
    size_t m_used = 0; // characters
    BlockArray<Entry> m_texts; // texts 1, 2, ...
};

} // namespace platform::book
