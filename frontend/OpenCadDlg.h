// Dialog 20004 "Parametri CAD": the path of the CAD program, typed or chosen with "...". The
// launch shows it when SHIFT is held, so a user can point the program at another CAD program.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QString>

namespace ruv {

class COpenCADDlg : public QDialog {
public:
    COpenCADDlg(QWidget* owner, const QString& path);
    // The edit's text once the dialog was confirmed.
    QString path() const { return path_; }
    QLineEdit* edit() const { return edit_; }
    // Button "...": the edit's text as the initial name of an open-file dialog.
    void Browse();
    void accept() override;

private:
    QString path_;
    QLineEdit* edit_;
};

} // namespace ruv
