#pragma once

#include <vector>

#include <QDialog>

#include "core/bulletin.h"

class QModelIndex;
class QStandardItemModel;

namespace Ui {
class EmployeeBulletins;
}

// Shows the bulletins handed over by the main window, important ones first
// and the latest start first within each group, with the title and text of
// the one picked. It only displays; the main window runs it with exec().
class EmployeeBulletins : public QDialog
{
    Q_OBJECT

public:
    EmployeeBulletins(QWidget *parent, const std::vector<Bulletin> &bulletins);
    ~EmployeeBulletins() override;

private slots:
    void slotShowBulletinContent(const QModelIndex &index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void sortBulletins();
    void fillTable();
    void showBulletin(const Bulletin &bulletin);
    void applyColumnRule();

    Ui::EmployeeBulletins *m_ui;
    const int columnCount = 4;
    QStandardItemModel *m_model = nullptr;
    std::vector<Bulletin> m_bulletins; // in display order once sorted
};
