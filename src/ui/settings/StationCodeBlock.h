#pragma once

#include <QWidget>
#include <optional>

#include "models/RemotePrintAuthResult.h"
#include "models/StationCodeEntry.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace mevo {

class ToneLine;

// The printing pane's code: a saved station code shown only as its mask with "Change…",
// else a field for a location or station code with its status line, and below both the
// last check's answer with "Check Code". Holds the entry's state; saving and checking are
// the pane's.
class StationCodeBlock : public QWidget {
    Q_OBJECT

public:
    explicit StationCodeBlock(QWidget* parent = nullptr);

    const StationCodeEntry& entry() const { return entry_; }
    // The saved side afresh (at start and after a Save), the field as read.
    void reload(const StationCodeEntry& fresh);
    void showError(const std::string& text);
    void clearError();

    // The answer area: the remembered sign-in (none: nothing), a check under way, an answer.
    void showIdle(const std::string& account, const std::string& name);
    void showChecking();
    void showAnswer(const RemotePrintAuthResult& result, bool isStation);
    // The label an announcement is attached to.
    QWidget& announcementSource() const;

Q_SIGNALS:
    void checkRequested();
    void returnPressed();
    void codeEdited();

private:
    void redraw();
    void showSummary(const std::optional<std::string>& title, bool isStation, const std::string& account,
                     const std::string& name);

    StationCodeEntry entry_;
    QWidget* maskRow_ = nullptr;
    QLabel* mask_ = nullptr;
    QLabel* maskCaption_ = nullptr;
    QWidget* inputRow_ = nullptr;
    QLineEdit* input_ = nullptr;
    QPushButton* keepCurrent_ = nullptr;
    QLabel* inputCaption_ = nullptr;
    ToneLine* status_ = nullptr;
    QWidget* answer_ = nullptr;
    QWidget* checkingRow_ = nullptr;
    QWidget* summary_ = nullptr;
    QLabel* summaryTitle_ = nullptr;
    QLabel* summaryAccount_ = nullptr;
    QLabel* summaryLocation_ = nullptr;
    ToneLine* failure_ = nullptr;
    QPushButton* checkButton_ = nullptr;
};

}  // namespace mevo
