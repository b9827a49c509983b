#pragma once
// The about box: program name and version, and the third-party libraries with their licences.
#include <QDialog>

namespace verrandel::ui {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
};

// "Verrandel <version>".
QString ProgramVersionText();

}  // namespace verrandel::ui
