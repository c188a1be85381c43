/*
 * Shows a read-only table of bulletins with title, start and end dates, and the text of the picked
 * one. The constructor copies the list, orders it with exchangeSortByKeys using comesAfter, then
 * fills a model whose hidden Id cell carries the full Bulletin under Qt::UserRole. A click reads
 * that record back from the selected row, so the shown text stays right after the user re-sorts by
 * a header. Column widths follow the dialog's width on every resize.
 */
#include "ui/people/employeebulletins.h"

#include <QColor>
#include <QDateTime>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStandardItemModel>

#include "core/metatypes.h"
#include "core/timehelpers.h"
#include "services/exchangesort.h"
#include "ui/common/dialogstyle.h"

#include "ui_employeebulletins.h"

namespace {

// The Id column is hidden and holds each row's Bulletin record.
const int idColumn = 3;

// keys[i] is built from m_bulletins[i], so the sort can reorder records by their keys.
struct OrderKey {
    int isImportant;
    QDateTime start;
};

// Important first, then the later start; ties keep what the swaps leave.
bool comesAfter(const OrderKey &first, const OrderKey &second)
{
    // Returns true when first belongs after second: a plain bulletin after an important one, or,
    // with equal importance, the earlier start after the later. An important first against a plain
    // second gives false.
    if (second.isImportant != 0 && first.isImportant == 0)
        return true;
    return second.isImportant == first.isImportant && second.start > first.start;
}

QString dateText(const tm &date)
{
    // Dates show month, day and year, e.g. "03/07/2024".
    return tmToQDateTime(date).date().toString(QStringLiteral("MM/dd/yyyy"));
}

} // namespace

EmployeeBulletins::EmployeeBulletins(QWidget *parent, const std::vector<Bulletin> &bulletins)
    : QDialog(parent)
    , m_ui(new Ui::EmployeeBulletins)
    , m_bulletins(bulletins)
{
    m_ui->setupUi(this);
    applyDialogStyle(this);
    m_ui->btOk->setDefault(true);
    // Before any model and on no column: the rows keep the order below
    // until a header is clicked.
    m_ui->tblBulletinBoard->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_ui->tblBulletinBoard->setSortingEnabled(true);
    sortBulletins();
    fillTable();
    connect(m_ui->btOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->tblBulletinBoard, &QTableView::clicked, this, &EmployeeBulletins::slotShowBulletinContent);
}

EmployeeBulletins::~EmployeeBulletins()
{
    delete m_ui;
}

void EmployeeBulletins::sortBulletins()
{
    std::vector<OrderKey> keys;
    keys.reserve(m_bulletins.size());
    for (const Bulletin &bulletin : m_bulletins)
        keys.push_back({bulletin.IsImportant, tmToQDateTime(bulletin.StartDate)});
    exchangeSortByKeys(m_bulletins, std::move(keys), comesAfter);
}

void EmployeeBulletins::fillTable()
{
    // The model is a child of the dialog and goes with it.
    m_model = new QStandardItemModel(int(m_bulletins.size()), columnCount, this);
    m_model->setHorizontalHeaderLabels({tr("Title"), tr("Start Date"), tr("End Date"), tr("Id")});
    const QColor oddRow(235, 235, 235);
    for (int row = 0; row < int(m_bulletins.size()); ++row) {
        const Bulletin &bulletin = m_bulletins[std::size_t(row)];
        auto *id = new QStandardItem(QString::number(bulletin.ID));
        id->setData(QVariant::fromValue(bulletin), Qt::UserRole);
        const QList<QStandardItem *> cells = {
            new QStandardItem(QString::fromUtf8(bulletin.Title.c_str())),
            new QStandardItem(dateText(bulletin.StartDate)),
            new QStandardItem(dateText(bulletin.EndDate)),
            id,
        };
        for (int column = 0; column < columnCount; ++column) {
            // Odd rows get a grey background on their own items, so after a re-sort the stripes
            // move with the rows.
            if (row % 2 == 1)
                cells[column]->setBackground(oddRow);
            m_model->setItem(row, column, cells[column]);
        }
    }
    m_ui->tblBulletinBoard->setModel(m_model);
    // The first row starts selected and its text shown; with no bulletins the title and text stay
    // as the form left them.
    m_ui->tblBulletinBoard->selectRow(0);
    if (!m_bulletins.empty())
        showBulletin(m_bulletins.front());
    for (int row = 0; row < m_model->rowCount(); ++row)
        m_ui->tblBulletinBoard->setRowHeight(row, 20);
    m_ui->tblBulletinBoard->hideColumn(idColumn);
    applyColumnRule();
}

void EmployeeBulletins::showBulletin(const Bulletin &bulletin)
{
    // Bulletin text is shown as written, never read as markup.
    m_ui->lblTitle->setText(QString::fromUtf8(bulletin.Title.c_str()));
    m_ui->txtContent->setPlainText(QString::fromUtf8(bulletin.Content.c_str()));
}

void EmployeeBulletins::slotShowBulletinContent(const QModelIndex &)
{
    // The record rides in the row's Id cell, so a re-sorted table still shows
    // the row that was clicked.
    const QModelIndexList selected = m_ui->tblBulletinBoard->selectionModel()->selectedIndexes();
    for (const QModelIndex &index : selected) {
        if (index.column() == idColumn) {
            showBulletin(index.data(Qt::UserRole).value<Bulletin>());
            return;
        }
    }
    // Nothing with an Id cell is selected, so the title and text are cleared.
    m_ui->lblTitle->clear();
    m_ui->txtContent->clear();
}

void EmployeeBulletins::applyColumnRule()
{
    // From 800 wide, a third of the width beyond 620 is added to each visible column: at 920 each
    // gets 100 more, giving 400, 250 and 250.
    const int extra = width() >= 800 ? (width() - 620) / 3 : 0;
    m_ui->tblBulletinBoard->setColumnWidth(0, 300 + extra);
    m_ui->tblBulletinBoard->setColumnWidth(1, 150 + extra);
    m_ui->tblBulletinBoard->setColumnWidth(2, 150 + extra);
}

void EmployeeBulletins::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    applyColumnRule();
}
