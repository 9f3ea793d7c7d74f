/*
 * Loads and edits the date entries of the selected theme through the theme service. Adding,
 * updating and removing share one path: scheduleChange runs the edit in the service, then
 * scheduleSteps reads the list again, so what is published comes from the service and not from a
 * local edit. The returned future finishes after that reload, or earlier if a step fails or there
 * is no theme to add to.
 */
#include "platform/Crypto.h"
#include "services/themes/ThemeService.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"

// The selected theme's date schedule: listed, added to, changed and trimmed.
namespace mevo {

QFuture<void> ThemeBuilderViewModel::loadSchedule() {
    auto operation = begin();
    scheduleSteps(operation, ender(operation));
    return operation->future();
}

void ThemeBuilderViewModel::scheduleSteps(const OperationPtr& operation, Then then) {
    // Drawn even when nothing is selected: a load still running for the earlier theme then finds
    // its ticket outdated and cannot refill the list cleared below.
    const auto ticket = scheduleGeneration_.next();
    if (!selectedName_) {
        scheduleEntries_.clear();
        Q_EMIT scheduleEntriesChanged();
        then();
        return;
    }
    call([service = service_, name = *selectedName_] { return service->scheduleEntries(name); },
         [this, operation, ticket, then](std::vector<ThemeScheduleEntry> entries) {
             // A reload asked for later (another theme selected meanwhile) publishes instead.
             if (scheduleGeneration_.isCurrent(ticket)) {
                 scheduleEntries_ = std::move(entries);
                 Q_EMIT scheduleEntriesChanged();
             }
             then();
         },
         then);
}

QFuture<void> ThemeBuilderViewModel::scheduleChange(std::function<void(ThemeService&)> change) {
    auto operation = begin();
    call(
        [service = service_, change = std::move(change)] {
            change(*service);
            return true;
        },
        [this, operation](bool) { scheduleSteps(operation, ender(operation)); }, ender(operation));
    return operation->future();
}

QFuture<void> ThemeBuilderViewModel::addScheduleEntry(Clock::TimePoint start, Clock::TimePoint end,
                                                      bool recurringYearly) {
    if (!selectedName_) return finished();
    // The theme name is copied here, so a selection change while the work is pending does not move
    // the entry to another theme.
    const ThemeScheduleEntry entry{randomUuid(), *selectedName_, start, end, recurringYearly};
    return scheduleChange([entry](ThemeService& service) { service.addScheduleEntry(entry); });
}

QFuture<void> ThemeBuilderViewModel::updateScheduleEntry(const ThemeScheduleEntry& entry) {
    return scheduleChange([entry](ThemeService& service) { service.updateScheduleEntry(entry); });
}

QFuture<void> ThemeBuilderViewModel::removeScheduleEntry(const std::string& id) {
    return scheduleChange([id](ThemeService& service) { service.removeScheduleEntry(id); });
}

}  // namespace mevo
