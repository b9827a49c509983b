#pragma once
// The data viewer ("View Data"): the rows of one statement in the result grid, read 50 at a
// time as the person scrolls, with the record count; and the database information dialog
// ("Database Information") showing both sides' connection details with a Copy button.
#include <QDialog>
#include <memory>
#include <string>

class QLabel;
class QPlainTextEdit;

namespace verrandel {
class TDBDictionary;
class TUniConnection;
}  // namespace verrandel

namespace verrandel::ui {

class TQueryModel;
class TResultGrid;

class TViewDataForm : public QDialog {
    Q_OBJECT
public:
    explicit TViewDataForm(QWidget* parent = nullptr);
    ~TViewDataForm() override;

    // Opens the statement on the connection (not owned; it must stay open while the viewer
    // shows rows) on a worker thread while the window keeps painting, counts its rows when the
    // dictionary allows it (an error while counting only removes the count) and shows the first
    // 50. Returns false and shows the error when the statement fails.
    bool Open(TUniConnection& connection, TDBDictionary* dictionary, const std::string& sql);
    // Open, then modal; the query is closed afterwards.
    void ShowSql(TUniConnection& connection, TDBDictionary* dictionary, const std::string& sql);

    TResultGrid* Grid() const { return FGrid; }
    QString CountText() const;

private:
    TQueryModel* FModel;
    TResultGrid* FGrid;
    QLabel* FCount;
};

class TDBInfoDlg : public QDialog {
    Q_OBJECT
public:
    // The two sides' information texts; a side with an empty text is left out.
    TDBInfoDlg(const std::string& sourceInfo, const std::string& targetInfo, QWidget* parent = nullptr);
    QString Text() const;

private:
    QPlainTextEdit* FMemo;
};

}  // namespace verrandel::ui
