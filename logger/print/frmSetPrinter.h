// The printer list dialog: the user picks the printer of one print run.
#pragma once

#include <QDialog>
#include <QFont>

class QComboBox;
class QLabel;
class QPushButton;

namespace platform {
class PrinterList;
}

class frmSetPrinter : public QDialog
{
    Q_OBJECT
public:
    // Lists the printers in the list's order and preselects the last one named like the current printer.
    frmSetPrinter(platform::PrinterList& printers, const QFont& displayFont, QWidget* parent = nullptr);

    // The chosen list index, -1 for none. OK writes the selected entry; Cancel, Esc and closing the
    // window write -1.
    qint16 SelNo() const { return m_selNo; }

    QLabel* lblTitle() const { return m_lblTitle; }
    QComboBox* cmbList() const { return m_cmbList; }
    QPushButton* cmdOk() const { return m_cmdOk; }
    QPushButton* cmdCan() const { return m_cmdCan; }

public slots:
    void accept() override;
    void reject() override;

private:
    qint16 m_selNo = 0;
    QLabel* m_lblTitle = nullptr;
    QComboBox* m_cmbList = nullptr;
    QPushButton* m_cmdOk = nullptr;
    QPushButton* m_cmdCan = nullptr;
};
