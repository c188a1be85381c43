/*
 * Tests how Employee and Bulletin records fetch their templates, avatar, auto ID, check-in state
 * and bulletin targets through the RecordLoads object passed to setRecordLoads. FakeLoads answers
 * from maps and counts each call along with the last id asked. On request it throws
 * RetExcept(VKR_DB_FAILED) or acts as a storeless station that leaves templates as they are. The
 * helpers turn text such as "R:a L:b" into template lists and back, so each row states its stored,
 * source and expected templates as strings. The cases pin which operations ask the store, which
 * cache results or swallow failures, and which ask nothing at all.
 */
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

#include <QStringList>
#include <QTest>

#include "core/avatardata.h"
#include "core/bulletin.h"
#include "core/employee.h"
#include "core/recordloads.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "iristemplates.h"

// Containers of records must grow by moving, or every element would reload.
static_assert(std::is_nothrow_move_constructible_v<Employee>);
static_assert(std::is_nothrow_move_assignable_v<Employee>);
static_assert(std::is_nothrow_move_constructible_v<Bulletin>);

namespace {

// Stands in for the data services and counts what the records ask.
class FakeLoads : public RecordLoads
{
public:
    // Counts the call and records the id before failing, so a failing call is still counted. A
    // storeless fake returns and leaves *out untouched, while an unknown id replaces *out with an
    // empty list.
    void getTemplates(const std::string &employeeId, std::vector<IrisTemplate> *out) override
    {
        ++templateCalls;
        lastEmployeeId = employeeId;
        failIfAsked();
        if (storeless)
            return;
        auto found = templates.find(employeeId);
        *out = found != templates.end() ? found->second : std::vector<IrisTemplate>();
    }

    void getAvatar(const std::string &employeeId, AvatarData *out) override
    {
        ++avatarCalls;
        lastEmployeeId = employeeId;
        failIfAsked();
        // An unknown id leaves the avatar as it was.
        if (auto found = photos.find(employeeId); found != photos.end())
            out->setData(int(found->second.size()), found->second.constData());
    }

    void getAutoId(const std::string &employeeId, int *autoId) override
    {
        ++autoIdCalls;
        lastEmployeeId = employeeId;
        failIfAsked();
        // An unknown id leaves the output untouched. getLastEventType below does the same, which
        // is how "no events" is modelled.
        if (auto found = autoIds.find(employeeId); found != autoIds.end())
            *autoId = found->second;
    }

    void getLastEventType(const std::string &employeeId, int *eventType) override
    {
        ++eventTypeCalls;
        lastEmployeeId = employeeId;
        failIfAsked();
        if (auto found = lastEventTypes.find(employeeId); found != lastEventTypes.end())
            *eventType = found->second;
    }

    void getBulletinEmployees(int bulletinId, std::vector<Employee> *out) override
    {
        ++bulletinCalls;
        lastBulletinId = bulletinId;
        failIfAsked();
        // Appends plain records that hold only an id; it does not clear *out first.
        for (const std::string &id : bulletinEmployees) {
            Employee employee;
            employee.EmployeeID = id;
            out->push_back(std::move(employee));
        }
    }

    // Total over all five kinds of call, used to prove that a path asked nothing at all.
    int calls() const { return templateCalls + avatarCalls + autoIdCalls + eventTypeCalls + bulletinCalls; }

    bool fail = false;
    bool storeless = false; // a client station: templates stay as they are
    std::map<std::string, std::vector<IrisTemplate>> templates;
    std::map<std::string, QByteArray> photos;
    std::map<std::string, int> autoIds;
    std::map<std::string, int> lastEventTypes;
    std::vector<std::string> bulletinEmployees;

    int templateCalls = 0;
    int avatarCalls = 0;
    int autoIdCalls = 0;
    int eventTypeCalls = 0;
    int bulletinCalls = 0;
    std::string lastEmployeeId;
    int lastBulletinId = 0;

private:
    // Called after each counter and id are recorded.
    void failIfAsked()
    {
        if (fail)
            throw RetExcept(VKR_DB_FAILED);
    }
};

// "R:a L:b" is a right template with bytes "a" then a left one with bytes "b";
// "X:c" has no side set.
std::vector<IrisTemplate> templatesFrom(const QString &text)
{
    // Example: "R:a L:b" gives two templates, side 1 with bytes "a" and side 2 with bytes "b".
    // mid(2) drops the two-character prefix, and any prefix other than R or L gives side 0. An
    // empty string gives an empty list.
    std::vector<IrisTemplate> list;
    for (const QString &item : text.split(u' ', Qt::SkipEmptyParts)) {
        const int eyeSide = item.startsWith(u'R') ? 1 : item.startsWith(u'L') ? 2 : 0;
        list.push_back(templateOf(item.mid(2).toUtf8(), eyeSide));
    }
    return list;
}

// Inverse of templatesFrom: side 1 prints as R, side 2 as L and anything else as X, joined by
// single spaces. An empty list prints as an empty string, so rows compare as text.
QString sidesOf(const Employee &employee)
{
    std::vector<IrisTemplate> list;
    employee.getTemplates(&list);
    QStringList items;
    for (const IrisTemplate &tmpl : list) {
        const QByteArray bytes(reinterpret_cast<const char *>(tmpl.data.data), tmpl.data.length);
        const char *side = tmpl.EyeSide == 1 ? "R:" : tmpl.EyeSide == 2 ? "L:" : "X:";
        items << QString(side) + QString::fromUtf8(bytes);
    }
    return items.join(u' ');
}

Employee employeeWith(const std::string &id, const QString &templates)
{
    Employee employee;
    employee.EmployeeID = id;
    employee.setTemplates(templatesFrom(templates));
    return employee;
}

// Storing answers from the maps, Storeless sets the fake's storeless flag and Failing sets its
// fail flag; rows carry the mode as an int.
enum ServiceMode { Storing, Storeless, Failing };

} // namespace

class RecordLoadsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void copyMergesByEyeSide_data();
    void copyMergesByEyeSide();
    void copyWithoutLoaderCopiesPlainly();
    void movesLoadNothing();
    void selfAssignmentAsksNothing();
    void loadTemplates_data();
    void loadTemplates();

    void avatarLoad_data();
    void avatarLoad();
    void autoIdLookup();
    void isCheckedIn_data();
    void isCheckedIn();
    void isCheckedInFailureReachesCaller();

    void bulletinTargetsLoadOnce();
    void bulletinTargetsOnlyForChosenEmployees_data();
    void bulletinTargetsOnlyForChosenEmployees();
    void bulletinTargetsFailure();
    void bulletinCopyCopiesEachTarget();
    void emptySeamLoadsNothing();

private:
    // Owned here; the seam only gets the raw pointer.
    std::unique_ptr<FakeLoads> m_loads;
};

void RecordLoadsTest::init()
{
    m_loads = std::make_unique<FakeLoads>();
    setRecordLoads(m_loads.get());
}

void RecordLoadsTest::cleanup()
{
    // The seam is cleared before the fake is destroyed, so no record can reach a deleted loader.
    setRecordLoads(nullptr);
    m_loads.reset();
}

void RecordLoadsTest::copyMergesByEyeSide_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("expected");

    // Merge rule as the rows show it: with nothing stored, the source is taken as is, even two of
    // one side. Otherwise each source template replaces the first stored template of its side in
    // place, the last source template of a side wins, and a side the store lacks is appended.
    // Example: stored "L:a L:b" plus source "L:s" gives "L:s L:b".
    QTest::newRow("nothing stored: source as is, one side twice") << "" << "L:s1 L:s2" << int(Storing) << "L:s1 L:s2";
    QTest::newRow("source left, stored right and left") << "R:r L:l" << "L:s" << int(Storing) << "R:r L:s";
    QTest::newRow("stored order kept") << "L:l R:r" << "L:s" << int(Storing) << "L:s R:r";
    QTest::newRow("later of one side wins") << "R:r" << "R:s1 R:s2" << int(Storing) << "R:s2";
    QTest::newRow("missing side appended") << "R:r" << "L:s" << int(Storing) << "R:r L:s";
    QTest::newRow("empty source keeps stored") << "R:r L:l" << "" << int(Storing) << "R:r L:l";
    QTest::newRow("first of a stored side replaced") << "L:a L:b" << "L:s" << int(Storing) << "L:s L:b";
    QTest::newRow("side not set is a side of its own") << "R:r" << "X:s" << int(Storing) << "R:r X:s";
    // With no stored answer to merge, or when the service fails, the copy is exactly the source.
    QTest::newRow("client station: exactly the source") << "R:r" << "L:s1 L:s2" << int(Storeless) << "L:s1 L:s2";
    QTest::newRow("failing service: exactly the source") << "R:r" << "R:s L:t" << int(Failing) << "R:s L:t";
}

void RecordLoadsTest::copyMergesByEyeSide()
{
    QFETCH(QString, stored);
    QFETCH(QString, source);
    QFETCH(int, mode);
    QFETCH(QString, expected);

    m_loads->templates["E01"] = templatesFrom(stored);
    // Storeless is set before the source is built but fail only afterwards, so building the source
    // never meets a failing service.
    m_loads->storeless = mode == Storeless;
    const Employee original = employeeWith("E01", source);
    m_loads->fail = mode == Failing;

    const Employee constructed(original);
    QCOMPARE(sidesOf(constructed), expected);
    // Each copy asks once, for the source's id.
    QCOMPARE(m_loads->templateCalls, 1);
    QCOMPARE(m_loads->lastEmployeeId, std::string("E01"));

    // Assignment drops what the target held before.
    Employee assigned = employeeWith("E99", "R:old L:old");
    // Counting restarts here, so only the assignment's call is seen.
    m_loads->templateCalls = 0;
    assigned = original;
    QCOMPARE(sidesOf(assigned), expected);
    QCOMPARE(m_loads->templateCalls, 1);
    QCOMPARE(m_loads->lastEmployeeId, std::string("E01"));

    // The source is never changed by a copy.
    QCOMPARE(sidesOf(original), source);
}

void RecordLoadsTest::copyWithoutLoaderCopiesPlainly()
{
    m_loads->templates["E01"] = templatesFrom("R:r");
    // With no seam installed, the template stored under E01 is never merged.
    setRecordLoads(nullptr);

    const Employee original = employeeWith("E01", "L:s1 L:s2");
    const Employee copy(original);
    Employee assigned = employeeWith("E02", "R:old");
    assigned = original;
    QCOMPARE(sidesOf(copy), QString("L:s1 L:s2"));
    QCOMPARE(sidesOf(assigned), QString("L:s1 L:s2"));
    QCOMPARE(m_loads->calls(), 0);
}

void RecordLoadsTest::movesLoadNothing()
{
    m_loads->templates["E0"] = templatesFrom("R:stored");

    std::vector<Employee> staff;
    for (int i = 0; i < 100; ++i) {
        Employee employee = employeeWith(QStringLiteral("E%1").arg(i).toStdString(), "L:l" + QString::number(i));
        employee.setAvatarBytes("png", 3);
        staff.push_back(std::move(employee));
    }
    // With nothrow moves, the vector relocates by moving, both when push_back grows it and during
    // this shift of all 100 elements.
    staff.insert(staff.begin(), employeeWith("first", "R:x")); // shifts every element
    QCOMPARE(m_loads->templateCalls, 0);
    QCOMPARE(sidesOf(staff[1]), QString("L:l0"));
    // staff[100] is the last pushed record; its avatar bytes survived every move.
    QCOMPARE(staff[100].getAvatar(false)->getLength(), 3);

    Employee moved(std::move(staff[1]));
    Employee target = employeeWith("E7", "R:old");
    target = std::move(moved);
    QCOMPARE(sidesOf(target), QString("L:l0"));
    QCOMPARE(target.EmployeeID, std::string("E0"));
    QCOMPARE(m_loads->calls(), 0);
}

void RecordLoadsTest::selfAssignmentAsksNothing()
{
    m_loads->templates["E01"] = templatesFrom("R:stored");
    Employee employee = employeeWith("E01", "L:mine");
    Employee &alias = employee;
    // Assigning a record to itself must keep its own templates.
    employee = alias;
    QCOMPARE(sidesOf(employee), QString("L:mine"));
    QCOMPARE(m_loads->calls(), 0);
}

void RecordLoadsTest::loadTemplates_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("expected");
    // loadTemplates returns the number of templates held afterwards. A storeless answer or a
    // failure leaves the record's own list in place.
    QTest::newRow("stored templates replace the list") << int(Storing) << "R:r L:l";
    QTest::newRow("client station leaves the list") << int(Storeless) << "L:mine";
    QTest::newRow("failure ignored") << int(Failing) << "L:mine";
}

void RecordLoadsTest::loadTemplates()
{
    QFETCH(int, mode);
    QFETCH(QString, expected);

    m_loads->templates["E01"] = templatesFrom("R:r L:l");
    Employee employee = employeeWith("E01", "L:mine");
    m_loads->storeless = mode == Storeless;
    m_loads->fail = mode == Failing;

    // The expected count is parsed from the expected row: "R:r L:l" gives 2 and "L:mine" gives 1.
    QCOMPARE(employee.loadTemplates(), int(templatesFrom(expected).size()));
    QCOMPARE(sidesOf(employee), expected);
    QCOMPARE(m_loads->templateCalls, 1);
}

void RecordLoadsTest::avatarLoad_data()
{
    QTest::addColumn<bool>("loadIfEmpty");
    QTest::addColumn<QByteArray>("held");
    QTest::addColumn<bool>("fail");
    QTest::addColumn<int>("calls");
    QTest::addColumn<QByteArray>("expected");

    // The store is asked only when loading is requested and the held photo is empty. A failure is
    // swallowed and leaves the photo empty.
    QTest::newRow("no load asked") << false << QByteArray() << false << 0 << QByteArray();
    QTest::newRow("empty photo loaded") << true << QByteArray() << false << 1 << QByteArray("stored-png");
    QTest::newRow("held photo kept") << true << QByteArray("mine") << false << 0 << QByteArray("mine");
    QTest::newRow("failure ignored") << true << QByteArray() << true << 1 << QByteArray();
}

void RecordLoadsTest::avatarLoad()
{
    QFETCH(bool, loadIfEmpty);
    QFETCH(QByteArray, held);
    QFETCH(bool, fail);
    QFETCH(int, calls);
    QFETCH(QByteArray, expected);

    m_loads->photos["E01"] = "stored-png";
    m_loads->fail = fail;
    Employee employee;
    employee.EmployeeID = "E01";
    employee.setAvatarBytes(held.constData(), held.size());

    const AvatarData *photo = employee.getAvatar(loadIfEmpty);
    // Both calls return the same object, the record's own avatar, not a copy.
    QVERIFY(photo == employee.getAvatar(false));
    QCOMPARE(QByteArray(photo->getData(), photo->getLength()), expected);
    QCOMPARE(m_loads->avatarCalls, calls);
}

void RecordLoadsTest::autoIdLookup()
{
    m_loads->autoIds["E01"] = 12;
    Employee employee;
    employee.EmployeeID = "E01";

    // A nonzero AutoID is returned without asking the store.
    employee.AutoID = 5;
    QCOMPARE(employee.getAutoID(), 5);
    QCOMPARE(m_loads->autoIdCalls, 0);

    // Zero counts as unknown and triggers a request; the failure is swallowed and -1 is stored and
    // returned.
    employee.AutoID = 0;
    m_loads->fail = true;
    QCOMPARE(employee.getAutoID(), -1);
    QCOMPARE(employee.AutoID, -1);

    // After a failure the next call asks again.
    m_loads->fail = false;
    QCOMPARE(employee.getAutoID(), 12);
    // The 12 is kept, so this call does not ask: the two counted calls are the failed one and the
    // first success.
    QCOMPARE(employee.getAutoID(), 12);
    QCOMPARE(m_loads->autoIdCalls, 2);
}

void RecordLoadsTest::isCheckedIn_data()
{
    QTest::addColumn<int>("lastType"); // -1: no event stored
    QTest::addColumn<bool>("checkedIn");
    QTest::newRow("last event IN") << 0 << true;
    QTest::newRow("last event OUT") << 1 << false;
    QTest::newRow("no events") << -1 << false;
}

void RecordLoadsTest::isCheckedIn()
{
    QFETCH(int, lastType);
    QFETCH(bool, checkedIn);

    // The -1 row stores nothing, so the fake leaves the event type unchanged and the record
    // reports false.
    if (lastType >= 0)
        m_loads->lastEventTypes["E01"] = lastType;
    Employee employee;
    employee.EmployeeID = "E01";
    QCOMPARE(employee.isCheckedIn(), checkedIn);
    // One call of isCheckedIn asks the store exactly once.
    QCOMPARE(m_loads->eventTypeCalls, 1);
}

void RecordLoadsTest::isCheckedInFailureReachesCaller()
{
    // Unlike templates, avatar and auto ID, a failure here is not swallowed.
    m_loads->fail = true;
    Employee employee;
    employee.EmployeeID = "E01";
    try {
        employee.isCheckedIn();
        QFAIL("no exception");
    } catch (const RetExcept &e) {
        QCOMPARE(e.getCode(), unsigned(VKR_DB_FAILED));
    }
}

void RecordLoadsTest::bulletinTargetsLoadOnce()
{
    m_loads->bulletinEmployees = {"E01", "E02"};
    Bulletin bulletin;
    bulletin.ID = 9;
    bulletin.Target = EmpTarget;

    // A null output pointer loads nothing.
    bulletin.getTargetEmployees(nullptr);
    QCOMPARE(m_loads->bulletinCalls, 0);

    // The list starts with one element; ending with two shows that it is replaced, not appended
    // to.
    std::vector<Employee> out(1);
    bulletin.getTargetEmployees(&out);
    QCOMPARE(m_loads->bulletinCalls, 1);
    QCOMPARE(m_loads->lastBulletinId, 9);
    QCOMPARE(int(out.size()), 2);
    QCOMPARE(out[1].EmployeeID, std::string("E02"));

    // The store's answer changes, but the targets are cached after the first load: no new call,
    // and still two records.
    m_loads->bulletinEmployees = {"E03"};
    out.clear();
    bulletin.getTargetEmployees(&out);
    QCOMPARE(m_loads->bulletinCalls, 1);
    QCOMPARE(int(out.size()), 2);
}

void RecordLoadsTest::bulletinTargetsOnlyForChosenEmployees_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<int>("calls");
    // Only EmpTarget asks the store; everybody and department targets never load, whatever is
    // stored.
    QTest::newRow("everybody") << int(AllTarget) << QStringList{"E01"} << 0;
    QTest::newRow("one department") << int(DeptTarget) << QStringList{"E01"} << 0;
    QTest::newRow("chosen, none stored") << int(EmpTarget) << QStringList() << 1;
}

// While a bulletin has no target employees the caller's list is left as it was.
void RecordLoadsTest::bulletinTargetsOnlyForChosenEmployees()
{
    QFETCH(int, target);
    QFETCH(QStringList, stored);
    QFETCH(int, calls);

    for (const QString &id : stored)
        m_loads->bulletinEmployees.push_back(id.toStdString());
    Bulletin bulletin;
    bulletin.ID = 4;
    bulletin.Target = target;

    std::vector<Employee> out(1);
    out[0].EmployeeID = "caller";
    bulletin.getTargetEmployees(&out);
    QCOMPARE(int(out.size()), 1);
    QCOMPARE(out[0].EmployeeID, std::string("caller"));
    QCOMPARE(m_loads->bulletinCalls, calls);
}

void RecordLoadsTest::bulletinTargetsFailure()
{
    m_loads->bulletinEmployees = {"E01"};
    m_loads->fail = true;
    Bulletin bulletin;
    bulletin.Target = EmpTarget;
    std::vector<Employee> out;
    try {
        bulletin.getTargetEmployees(&out);
        QFAIL("no exception");
    } catch (const RetExcept &e) {
        QCOMPARE(e.getCode(), unsigned(VKR_DB_FAILED));
    }
    // A failed load leaves the output empty and is not cached, so the next call asks again and
    // succeeds.
    QVERIFY(out.empty());

    m_loads->fail = false;
    bulletin.getTargetEmployees(&out);
    QCOMPARE(int(out.size()), 1);
}

void RecordLoadsTest::bulletinCopyCopiesEachTarget()
{
    Bulletin bulletin;
    bulletin.Target = EmpTarget;
    // Targets set here count as loaded. Their records come from the initializer list by copy, and
    // those copies ask the loader too.
    bulletin.setTargetEmployees({employeeWith("E01", ""), employeeWith("E02", ""), employeeWith("E03", "")});
    // Reset so that only the bulletin copy's calls are counted.
    m_loads->templateCalls = 0;

    const Bulletin copy(bulletin);
    // One template call per target record copied.
    QCOMPARE(m_loads->templateCalls, 3);
    Bulletin moved(std::move(bulletin));
    // A move copies no record, so there is no new call.
    QCOMPARE(m_loads->templateCalls, 3);

    std::vector<Employee> out;
    moved.getTargetEmployees(&out);
    QCOMPARE(int(out.size()), 3);
    // Targets set directly are never fetched from the store.
    QCOMPARE(m_loads->bulletinCalls, 0);
}

void RecordLoadsTest::emptySeamLoadsNothing()
{
    setRecordLoads(nullptr);
    Employee employee = employeeWith("E01", "L:mine");
    // With no seam, every load is skipped: loadTemplates reports the one template held, the avatar
    // stays empty, getAutoID gives 0 rather than -1, isCheckedIn is false, and the bulletin leaves
    // the caller's list as it was.
    QCOMPARE(employee.loadTemplates(), 1);
    QCOMPARE(employee.getAvatar(true)->getLength(), 0);
    QCOMPARE(employee.getAutoID(), 0);
    QCOMPARE(employee.isCheckedIn(), false);

    Bulletin bulletin;
    bulletin.Target = EmpTarget;
    std::vector<Employee> out(1);
    bulletin.getTargetEmployees(&out);
    QCOMPARE(int(out.size()), 1);
    QCOMPARE(m_loads->calls(), 0);
}

QTEST_GUILESS_MAIN(RecordLoadsTest)
#include "tst_recordloads.moc"
