#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace mevo {

class DialogPresenter;
class ThemeBuilderViewModel;

// Shows a report the theme model publishes (an error, an import summary) in an alert with
// "OK", over whatever modal window is in front, once: closing the alert clears the report. A
// report that arrives while the alert is open is shown after it.
class ThemeReportAlert : public QObject {
    Q_OBJECT

public:
    using Read = std::function<std::optional<std::string>()>;
    using Clear = std::function<void()>;

    ThemeReportAlert(QWidget* host, DialogPresenter& dialogs, QString title, Read read, Clear clear);

    // Opens the alert when a report is waiting; the model's signal reaches it queued, so the
    // alert never opens in the middle of a publication.
    void showPending();

private:
    QPointer<QWidget> host_;
    DialogPresenter& dialogs_;
    QString title_;
    Read read_;
    Clear clear_;
    bool showing_ = false;
};

// The "Theme error" alert of every theme screen, over `model.errorMessage`. Owned by `host`.
ThemeReportAlert* showThemeErrors(ThemeBuilderViewModel& model, DialogPresenter& dialogs, QWidget* host);

}  // namespace mevo
