/*
 * Checks how InterfaceHolder owns its object, using Counted, which counts deletions through a
 * shared int. Assigning or resetting drops the old object, resetting to the same object keeps it,
 * and a set deleter replaces delete. The destructor disposes of the last object, and a call
 * through an empty holder throws.
 */
#include <QTest>

#include "core/resultcode.h"
#include "core/retexcept.h"
#include "services/interfaceholder.h"

namespace {

// Each destruction bumps the counter it was given, so a test sees exactly when the holder disposed
// of an object.
struct Counted
{
    explicit Counted(int *deletions) : m_deletions(deletions) {}
    virtual ~Counted() { ++*m_deletions; }
    virtual int value() const { return 42; }
    int *m_deletions;
};

// Global, so deleterIsUsedWhenSet sets it back to zero before counting.
int deleterCalls = 0;
void countingDeleter(Counted *object)
{
    ++deleterCalls;
    delete object;
}

} // namespace

class InterfaceHolderTest : public QObject
{
    Q_OBJECT

private slots:
    void resetDeletesPreviousObject();
    void resetToSameObjectKeepsIt();
    void deleterIsUsedWhenSet();
    void destructorDisposesOfLastObject();
    void emptyHolderThrows();
};

void InterfaceHolderTest::resetDeletesPreviousObject()
{
    int deletions = 0;
    InterfaceHolder<Counted> holder;
    auto *first = new Counted(&deletions);
    holder = first;
    QCOMPARE(holder.get(), first);
    holder = new Counted(&deletions);
    QCOMPARE(deletions, 1);
    holder.reset(nullptr);
    QCOMPARE(deletions, 2);
    QCOMPARE(holder.get(), nullptr);
}

void InterfaceHolderTest::resetToSameObjectKeepsIt()
{
    int deletions = 0;
    InterfaceHolder<Counted> holder;
    auto *object = new Counted(&deletions);
    holder = object;
    // Resetting to the held pointer must not delete it, or the next call would use a freed object.
    holder.reset(object);
    QCOMPARE(deletions, 0);
    QCOMPARE(holder->value(), 42);
}

void InterfaceHolderTest::deleterIsUsedWhenSet()
{
    int deletions = 0;
    deleterCalls = 0;
    InterfaceHolder<Counted> holder;
    holder.deleter = countingDeleter;
    holder = new Counted(&deletions);
    // The second assignment hands the first object to countingDeleter, which deletes it, so both
    // counts are 1 while the second is still held.
    holder = new Counted(&deletions);
    QCOMPARE(deleterCalls, 1);
    QCOMPARE(deletions, 1);
}

void InterfaceHolderTest::destructorDisposesOfLastObject()
{
    int deletions = 0;
    {
        InterfaceHolder<Counted> holder;
        holder = new Counted(&deletions);
    }
    QCOMPARE(deletions, 1);
}

void InterfaceHolderTest::emptyHolderThrows()
{
    InterfaceHolder<Counted> holder;
    try {
        holder->value();
        QFAIL("a call through an empty holder must throw");
    } catch (const RetExcept &e) {
        QCOMPARE(e.getCode(), unsigned(VKR_FAILED));
    }
}

QTEST_GUILESS_MAIN(InterfaceHolderTest)
#include "tst_interfaceholder.moc"
