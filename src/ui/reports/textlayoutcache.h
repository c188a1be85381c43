#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>

#include <QFont>
#include <QString>
#include <QTextLayout>



// Texts laid out as a simple text item lays them out (line by line, top-left
// at the origin), kept by font and text: report pages repeat their dates,
// weekdays, times and names from employee to employee and from page to page,
// and printing thousands of pages would shape each of them again. The
// number kept is bounded; past it the cache starts afresh.
class TextLayoutCache
{
public:
    TextLayoutCache();
    ~TextLayoutCache();

    TextLayoutCache(const TextLayoutCache &) = delete;
    TextLayoutCache &operator=(const TextLayoutCache &) = delete;

    const QTextLayout &layoutOf(const QString &text, const QFont &font);
    void clear();

private:
    struct Key
    {
        QFont font;
        QString text;
        bool operator==(const Key &other) const { return text == other.text && font == other.font; }
    };
    struct KeyHash
    {
        std::size_t operator()(const Key &key) const;
    };

    std::unordered_map<Key, std::unique_ptr<QTextLayout>, KeyHash> m_layouts;
};
