// The About box (dialog 100): the program icon, its name and version, OK.
#pragma once

#include <QDialog>

namespace ruv {

class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget* owner);
};

} // namespace ruv
