/*
 * Shows waiting reports one after another until the read function finds none; a report equal to
 * the one on screen is cleared along with it.
 */
#include "ui/themebuilder/ThemeReportAlert.h"

#include <QPointer>
#include <QWidget>

#include "ui/common/DialogPresenter.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"

namespace mevo {

ThemeReportAlert::ThemeReportAlert(QWidget* host, DialogPresenter& dialogs, QString title, Read read, Clear clear)
    : QObject(host), host_(host), dialogs_(dialogs), title_(std::move(title)), read_(std::move(read)),
      clear_(std::move(clear)) {}

void ThemeReportAlert::showPending() {
    // A call that arrives while an alert is open returns here, and the loop below picks up its
    // report.
    if (showing_) return;
    showing_ = true;
    QPointer<ThemeReportAlert> alive(this);
    while (auto report = read_()) {
        dialogs_.message(alertParent(host_), {QMessageBox::Warning, title_, QString::fromStdString(*report),
                                              {{"OK", QMessageBox::RejectRole}}});
        // The host may be destroyed while the alert is open and takes this child with it, so no
        // member may be touched after that.
        if (!alive) return;
        // A newer report that came while this one was open stays to be shown next.
        if (read_() == report) clear_();
    }
    showing_ = false;
}

ThemeReportAlert* showThemeErrors(ThemeBuilderViewModel& model, DialogPresenter& dialogs, QWidget* host) {
    // The alert belongs to `host` and may outlive the model; the guard then reads as no report,
    // which ends the loop.
    QPointer<ThemeBuilderViewModel> guard(&model);
    auto* alert = new ThemeReportAlert(
        host, dialogs, "Theme error",
        [guard]() -> std::optional<std::string> { return guard ? guard->errorMessage() : std::nullopt; },
        [guard] {
            if (guard) guard->setErrorMessage(std::nullopt);
        });
    QObject::connect(&model, &ThemeBuilderViewModel::errorMessageChanged, alert, &ThemeReportAlert::showPending,
                     Qt::QueuedConnection);
    return alert;
}

}  // namespace mevo
