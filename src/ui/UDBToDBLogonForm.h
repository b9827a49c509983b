#pragma once
// "Verrandel Logon": the logon dialogs of both sides on two pages, "<type> (Source)" and
// "<type> (Target)". Each page's "Connect" connects its side; "Ok" closes the dialog only when both
// sides are connected, otherwise it shows the page of the side still missing.
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

#include "ui/UDBLogonForm.h"

namespace verrandel {
class TDBObjectFactory;
}

namespace verrandel::ui {

class TDBToDBLogonForm : public QDialog {
    Q_OBJECT
public:
    // The factories are not owned; their logon dialogs are made by database type.
    TDBToDBLogonForm(TDBObjectFactory* source, TDBObjectFactory* target, QWidget* parent = nullptr);
    ~TDBToDBLogonForm() override;

    // Shows the dialog modally; true when both connections are open afterwards.
    bool Execute();
    // "Ok": closes when both sides are connected, else activates the missing side's page.
    void Ok();

    TDBLogonForm* SourceForm() const { return FSource.get(); }
    TDBLogonForm* TargetForm() const { return FTarget.get(); }

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    std::unique_ptr<TDBLogonForm> NewPage(TDBObjectFactory* factory, const char* pageName, const char* role,
                                          const char* suffix);

    QTabWidget* FPages;
    std::unique_ptr<TDBLogonForm> FSource;
    std::unique_ptr<TDBLogonForm> FTarget;
    QWidget* FSourcePage = nullptr;
    QWidget* FTargetPage = nullptr;
};

}  // namespace verrandel::ui
