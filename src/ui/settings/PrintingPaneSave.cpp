// The printing pane's Save, its code check and the lists it loads.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "models/StationCodeEntry.h"
#include "platform/Log.h"
#include "platform/print/PrintSystem.h"
#include "services/catalog/CatalogService.h"
#include "services/remoteprint/RemotePrintService.h"
#include "state/AppSettings.h"
#include "ui/common/Announcer.h"
#include "ui/common/DialogPresenter.h"
#include "ui/common/SettingsWriter.h"
#include "ui/common/TypedFieldLine.h"
#include "ui/common/UiNotifications.h"
#include "ui/settings/PrinterPicker.h"
#include "ui/settings/PrintingPane.h"
#include "ui/settings/StationCodeBlock.h"

namespace mevo {

namespace {

// Milliseconds the saved notice stays up after a successful Save.
constexpr int kSavedShownMs = 2000;

QString text(const std::string& value) { return QString::fromStdString(value); }

// The effective saved code: the settings text, else the secret.
std::string savedCode(const AppSettings& settings) {
    return settings.secureString(AppSettings::kRemotePrintLocationCodeKey, kRemotePrintStationCodeAccount);
}

// Everything the code block needs, gathered on the worker so that the UI thread never waits for
// the secret store.
struct CodeRead {
    StationCodeEntry entry;
    std::string account;
    std::string name;
};

// What the check sent and was answered; the code stays in the worker and the writer.
struct CheckAnswer {
    RemotePrintAuthResult result;
    // Kept with the answer so the account is remembered only if this very code is still the saved
    // one.
    std::string code;
};

}  // namespace

// Reads on a worker and updates the block back on the UI thread. Without a task runner or settings
// it returns at once: `then` is not called and codeLoaded_ stays as it was.
void PrintingPane::reloadCode(std::function<void()> then) {
    if (!tasks_ || !services_.settings) return;
    tasks_->run(
        this,
        [settings = services_.settings] {
            return CodeRead{StationCodeEntry::fromSaved(savedCode(*settings),
                                                        settings->text(AppSettings::kRemotePrintLocationCodeKey, "")),
                            settings->remotePrintSignedInAccount(), settings->remotePrintSignedInName()};
        },
        [this, then = std::move(then)](CodeRead read) {
            codeBlock_->reload(read.entry);
            // An entry still marked as checking keeps its progress line; the check's own answer
            // replaces it.
            if (!codeBlock_->entry().checking) codeBlock_->showIdle(read.account, read.name);
            // Set before `then` runs, so the continuation already sees a loaded pane and the fresh
            // entry.
            codeLoaded_ = true;
            if (then) then();
        });
}

// Runs in stages, each of which can end the Save: a blocked code, refused numbers, the write of a
// changed code, and finally one batch for all the rest. The batch starts from the code write's
// success callback, never beside it.
void PrintingPane::save() {
    if (!writer_ || !services_.settings) return;
    const StationCodeEntry& entry = codeBlock_->entry();
    if (entry.saveBlocked()) {
        refuse(text(std::string(StationCodeEntry::kExcludedLettersText)));
        return;
    }
    codeBlock_->clearError();
    saveError_->hide();
    savedLabel_->hide();
    // A refused number stores nothing, nor does the rest of this Save.
    if (const QString refused = refusedLines({pollInterval_, holdSeconds_}); !refused.isEmpty()) {
        saveError_->setText(tr("Not saved: %1").arg(refused));
        saveError_->show();
        return;
    }
    // An unchanged code skips the secret store, and false tells the later steps to leave the
    // signed-in account alone.
    if (!entry.codeNeedsSaving()) {
        writeBatch(false);
        return;
    }
    // The code first: a refused secret ends the Save before any other key is written.
    writer_->saveReporting(
        this, "the station code",
        [code = entry.codeInput](AppSettings& settings) {
            // The old code's account goes first: a new code never stands beside it, whatever
            // becomes of the rest of the Save.
            const bool signedIn =
                !settings.remotePrintSignedInAccount().empty() || !settings.remotePrintSignedInName().empty();
            // Either value alone counts, so a half-filled pair is cleared too; with both empty the
            // extra write is skipped.
            if (signedIn) {
                if (const auto error = settings.write(AppSettings::Batch().forgetRemotePrintSignedIn())) {
                    logError("SETTINGS the signed-in account could not be cleared", *error);
                    // Leaves before setRemotePrintCode(), so if the account cannot be cleared the
                    // old code stays stored with it.
                    return false;
                }
            }
            return settings.setRemotePrintCode(code, AppSettings::kRemotePrintLocationCodeKey,
                                               kRemotePrintStationCodeAccount);
        },
        [this] {
            // The account was removed along with the old code, so the idle line shows none until a
            // new check names one.
            if (!codeBlock_->entry().checking) codeBlock_->showIdle({}, {});
            writeBatch(true);
        },
        [this](const QString&) { refuse(tr("The station code could not be stored securely. Nothing was saved.")); });
}

// Shared by a code with excluded letters and a code that could not be stored. The text goes to the
// block and to the line beside Save, and the latter is shown only while the polling rows are
// hidden.
void PrintingPane::refuse(const QString& refusal) {
    codeBlock_->showError(refusal.toStdString());
    // Hidden with polling off, the block's line would go unseen: it shows beside Save too.
    saveError_->setText(refusal);
    saveError_->setVisible(!pollingToggle_->isChecked());
}

// Reads the widgets when it is called. After a code change that is once the code write has
// succeeded, not when Save was pressed, so edits made in between are included.
void PrintingPane::writeBatch(bool codeChanged) {
    AppSettings::Batch batch;
    batch.setRemotePrintEnabled(pollingToggle_->isChecked());
    // Parsed again because the text may have changed since save() checked it. A value no longer
    // accepted is left out of the batch, and the stored interval stays.
    if (const auto interval = typed_fields::accepted(typed_fields::remotePrintPollInterval,
                                                     pollInterval_->text().toStdString())) {
        batch.setRemotePrintPollInterval(*interval);
    }
    // Drops any account stored since the code write, together with the other values; saved()
    // checks the new code afterwards if polling is on.
    if (codeChanged) batch.forgetRemotePrintSignedIn();
    batch.setOnlineFulfillmentPath(fulfillmentPath_)
        .setReceiptPrinterEnabled(receiptToggle_->isChecked())
        .setReceiptPrinterName(receiptPicker_->value())
        .setOrderSheetEnabled(sheetToggle_->isChecked())
        .setOrderSheetAutoPrint(autoPrintToggle_->isChecked())
        .setOrderSheetPackagePlu(orderSheetPlu_)
        .setOrderSheetOutput(orderSheetOutput_)
        .setOrderSheetPrinterName(sheetPicker_->value())
        .setOrderSheetPrintCustomerDetails(sheetCustomerToggle_->isChecked())
        .setOrderDetailsShowCustomerDetails(detailsCustomerToggle_->isChecked());
    if (const auto hold = typed_fields::accepted(typed_fields::orderSheetHoldSeconds, holdSeconds_->text().toStdString())) {
        batch.setOrderSheetHoldSeconds(*hold);
    }
    // A changed code has already been stored by now and remains so if this batch fails; the error
    // then appears beside Save and saved() does not run.
    writer_->save(
        this, "the printing settings", std::move(batch), [this, codeChanged] { saved(codeChanged); },
        [this](const QString& error) {
            saveError_->setText(error);
            saveError_->show();
        });
}

void PrintingPane::saved(bool codeChanged) {
    const bool polling = pollingToggle_->isChecked();
    if (notifications_) Q_EMIT notifications_->kioskFeatureFlagsChanged();
    // Polling switched on after launch has no loop yet; the controller starts one if needed.
    if (polling && actions_.remotePrintSettingsChanged) actions_.remotePrintSettingsChanged();
    savedLabel_->show();
    // The label is the timer's context, so if the pane is closed within the two seconds the
    // callback is dropped along with it.
    QTimer::singleShot(kSavedShownMs, savedLabel_, [label = savedLabel_] { label->hide(); });
    // hasSavedCode is read when this is called. After a code change it must therefore wait for
    // reloadCode(), as the entry would still describe the state before the Save.
    const auto checkIfPolling = [this, polling] {
        if (polling && codeBlock_->entry().hasSavedCode) checkCode();
    };
    if (!codeChanged) {
        checkIfPolling();
        return;
    }
    codeBlock_->showIdle({}, {});
    reloadCode(checkIfPolling);
}

// Checks the typed code or the saved one, as the entry's plan decides; with no plan, nothing
// happens. The request runs on a worker, and its answer may do two separate things: remember the
// account and update the pane.
void PrintingPane::checkCode() {
    const auto plan = codeBlock_->entry().checkPlan();
    if (!plan || !tasks_ || !writer_ || !services_.httpClient || !services_.settings) return;
    // Numbers the checks so that late answers can be told apart: if check 1 answers after check 2
    // has started, latestCheck_ is 2 and the pane ignores answer 1.
    const std::uint64_t check = ++latestCheck_;
    codeBlock_->showChecking();
    // Guarded by the writer, not the pane: a signed-in answer for the saved code is still
    // remembered after the pane has gone. The pane shows only the latest check's answer.
    tasks_->run(
        writer_,
        [client = services_.httpClient, settings = services_.settings, plan = *plan]() -> std::optional<CheckAnswer> {
            // The saved code is looked up here on the worker, since it may come from the secret
            // store.
            const std::string code = plan.typed ? plan.code : savedCode(*settings);
            // With nothing to send, no request is made, and the empty answer puts the block back
            // to idle.
            if (code.empty()) return std::nullopt;
            return CheckAnswer{RemotePrintService::checkAccount(*client, code, settings->remotePrintBaseURL()), code};
        },
        [writer = writer_, pane = QPointer<PrintingPane>(this), check, plan = *plan](std::optional<CheckAnswer> answer) {
            using R = RemotePrintAuthResult;
            const auto* signedIn = answer ? std::get_if<R::SignedIn>(&answer->result.value) : nullptr;
            // Comes before the test for a living pane and the latest check, so closing the pane or
            // starting another check does not lose the account.
            if (signedIn && plan.remember) {
                // Only while the code is still the saved one when the write runs: a Save in
                // between has removed the remembered names, and they stay removed.
                writer->save(nullptr, "the signed-in account",
                             [code = answer->code, account = signedIn->accountName,
                              name = signedIn->locationName](AppSettings& settings) -> std::optional<std::string> {
                                 // Compared inside the write, against the settings as they are
                                 // then. nullopt means no error, so a code replaced in the
                                 // meantime is skipped quietly.
                                 if (!StationCodeEntry::sameCode(savedCode(settings), code)) return std::nullopt;
                                 return settings.write(AppSettings::Batch().setRemotePrintSignedIn(account, name));
                             });
            }
            // The QPointer turns null once the pane is destroyed, so it has to be tested before
            // latestCheck_ is read through it.
            if (!pane || pane->latestCheck_ != check) return;
            auto& block = *pane->codeBlock_;
            if (!answer) {
                block.showIdle({}, {});
                return;
            }
            block.showAnswer(answer->result, plan.isStation);
            if (pane->announcer_) {
                pane->announcer_->announce(block.announcementSource(),
                                           text(StationCheckTexts::announcement(answer->result)));
            }
        },
        [pane = QPointer<PrintingPane>(this), check](const QString& error) {
            if (!pane || pane->latestCheck_ != check) return;
            pane->codeBlock_->showIdle({}, {});
            pane->codeBlock_->showError("The code could not be checked: " + error.toStdString());
        });
}

void PrintingPane::refreshPrinters() {
    // An empty list, not nullopt: with no print system to ask, the pickers do not claim that
    // reading the list failed.
    if (!tasks_ || !services_.printSystem) {
        receiptPicker_->setPrinters(std::vector<std::string>{});
        sheetPicker_->setPrinters(std::vector<std::string>{});
        return;
    }
    receiptPicker_->setLoading(true);
    sheetPicker_->setLoading(true);
    tasks_->runLatest(
        this, printerLoads_,
        [printers = services_.printSystem]() -> std::optional<std::vector<std::string>> {
            // Turned into nullopt on the worker so that both pickers can show the list as
            // unavailable; the details go to the log.
            try {
                return printers->printerNames();
            } catch (const std::exception& error) {
                logError("PRINTING printer list unavailable", error);
                return std::nullopt;
            }
        },
        [this](std::optional<std::vector<std::string>> names) {
            for (PrinterPicker* picker : {receiptPicker_, sheetPicker_}) {
                picker->setPrinters(names);
                picker->setLoading(false);
            }
        });
}

// Copies code and display name on the worker. packages_ itself is assigned in the UI callback, so
// showPackages() needs no lock.
void PrintingPane::loadPackages() {
    if (!tasks_ || !services_.catalog) return;
    tasks_->run(
        this,
        [catalog = services_.catalog] {
            std::vector<std::pair<std::string, std::string>> rows;
            for (const auto& package : catalog->packages()) rows.emplace_back(package.pluCode, package.displayName());
            return rows;
        },
        [this](std::vector<std::pair<std::string, std::string>> rows) {
            packages_ = std::move(rows);
            showPackages();
        });
}

void PrintingPane::chooseFulfillmentFolder() {
    if (!dialogs_) return;
    const FolderChooser request{tr("Online Fulfillment Folder"), tr("Select the online fulfillment folder"),
                                tr("Select"), fulfillmentPath_, true};
    // Cancelling gives no value and keeps the current path. A chosen folder changes the pane's
    // copy, which Save stores later.
    if (const auto chosen = dialogs_->chooseFolder(alertParent(this), request)) {
        fulfillmentPath_ = chosen->string();
        showFulfillment();
    }
}

}  // namespace mevo
