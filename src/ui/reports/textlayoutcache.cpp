/*
 * Keeps one laid-out QTextLayout per font and text pair. layoutOf returns the stored layout on a
 * hit; otherwise it shapes the text into lines stacked from y 0 and stores the result. Layouts sit
 * behind unique_ptr, so returned references survive rehashing until clear or the bound empties the
 * map.
 */
#include "ui/reports/textlayoutcache.h"

#include <QHashFunctions>
#include <QTextLayout>

namespace {

// A bound on the kept layouts; a long report's pages repeat far fewer.
constexpr std::size_t keptLayouts = 20000;

} // namespace

TextLayoutCache::TextLayoutCache() = default;
TextLayoutCache::~TextLayoutCache() = default;

void TextLayoutCache::clear()
{
    m_layouts.clear();
}

std::size_t TextLayoutCache::KeyHash::operator()(const Key &key) const
{
    // Hashes both font and text, the same two fields Key's equality compares.
    return qHashMulti(0, key.font, key.text);
}

const QTextLayout &TextLayoutCache::layoutOf(const QString &text, const QFont &font)
{
    Key key{font, text};
    const auto found = m_layouts.find(key);
    if (found != m_layouts.end())
        return *found->second;
    // At the bound the whole map is emptied rather than one entry evicted, so every reference
    // handed out earlier becomes invalid.
    if (m_layouts.size() >= keptLayouts)
        m_layouts.clear();

    QString lines = text;
    // QTextLayout breaks lines at QChar::LineSeparator, not at '\n'.
    lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
    auto layout = std::make_unique<QTextLayout>(lines, font);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    while (layout->createLine().isValid()) {
    }
    layout->endLayout();
    qreal y = 0;
    // Each line sits directly below the one before it, the first at y 0.
    for (int i = 0; i < layout->lineCount(); ++i) {
        QTextLine line = layout->lineAt(i);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    return *m_layouts.emplace(std::move(key), std::move(layout)).first->second;
}
