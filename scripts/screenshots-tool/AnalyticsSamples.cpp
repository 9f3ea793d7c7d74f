/*
 * Fills the analytics tables of the given database with a fixed set of events, orders, local jobs,
 * sessions and one contact. A guard on the funnel's search count comes first, then two small
 * helpers write the repeated rows and the rest goes straight to the database. The rows share a few
 * codes, kiosk names and session ids, so a change to one of these has to be made in each group
 * that uses it.
 */
#include "AnalyticsSamples.h"

#include <string>

#include "models/KioskEvent.h"
#include "models/OrderRecords.h"
#include "services/database/DatabaseService.h"

namespace mevo::screenshots {
namespace {

// Writes count identical rows, so the number passed is what a plain tally of that type and code
// grows by. Arguments left out stay empty on each row.
void events(DatabaseService& database, const std::string& type, const std::string& code, int count,
            std::optional<double> value = std::nullopt, std::optional<std::string> detail = std::nullopt,
            std::optional<std::string> session = std::nullopt) {
    for (int index = 0; index < count; ++index) {
        KioskEvent event;
        event.eventType = type;
        event.kioskId = "Kiosk-1";
        event.code = code;
        event.value = value;
        event.detail = detail;
        event.sessionId = session;
        database.recordEvent(event);
    }
}

// Total and subtotal get the same amount, so no order shows a difference between the two.
void order(DatabaseService& database, const std::string& id, const std::string& code, const std::string& kiosk,
           double total) {
    OrderInfo info;
    info.total = total;
    info.subtotal = total;
    database.recordOrder(id, code, kiosk, "local", 1, info);
}

}  // namespace

void seedAnalyticsDay(DatabaseService& database) {
    // The search count serves as the mark of an earlier run: once it is above zero, a further call
    // adds nothing and the tallies do not double.
    if (database.conversionFunnel().searches > 0) return;
    // The event types thin out towards the sale: 22 searches (9 + 6 + 4 + 3), 12 image views, 6
    // cart additions, 3 checkout starts.
    events(database, "search", "ABC12", 9);
    events(database, "search", "K7Q2M", 6);
    events(database, "search", "ZX81B", 4);
    events(database, "search", "PL0T5", 3);
    events(database, "image_view", "ABC12", 7);
    events(database, "image_view", "K7Q2M", 5);
    events(database, "add_to_cart", "ABC12", 4);
    events(database, "add_to_cart", "K7Q2M", 2);
    events(database, "checkout_start", "ABC12", 3);
    events(database, "checkout_complete", "ABC12", 2);
    events(database, "checkout_complete", "K7Q2M", 1);
    events(database, "checkout_abandon", "ZX81B", 1);
    // Rows for one screen share one value, so its average is that value: 12340 for the gallery,
    // however many rows there are.
    events(database, "screen_exit", "ABC12", 3, 12340.0, std::string("gallery"));
    events(database, "screen_exit", "ABC12", 2, 95000.0, std::string("editor"));
    events(database, "screen_exit", "ABC12", 4, 4200.0, std::string("cart"));
    // S1 and S2 are the sessions started further down; the ids must stay equal for these rows to
    // belong to them.
    events(database, "cart_qty_change", "ABC12", 3, 1.0, std::nullopt, std::string("S1"));
    events(database, "cart_qty_change", "ABC12", 1, -1.0, std::nullopt, std::string("S2"));
    events(database, "nudge_shown", "ABC12", 12);
    events(database, "nudge_accepted", "ABC12", 3, 9.99);
    events(database, "upsell_shown", "K7Q2M", 8);
    events(database, "upsell_accepted", "K7Q2M", 2, 7.0);
    order(database, "order-1", "ABC12", "front-desk-kiosk-2", 24.5);
    order(database, "order-2", "ABC12", "front-desk-kiosk-2", 18.0);
    order(database, "order-3", "K7Q2M", "Kiosk-1", 32.5);
    // Jobs 0 to 2 carry the pack name, jobs 3 and 4 an empty one.
    for (int index = 0; index < 5; ++index) {
        database.recordLocalJob("job-" + std::to_string(index), "ABC12", std::string("Kiosk-1"),
                                index < 3 ? "family-pack" : "", "PLU-205", "/t", "/i.jpg");
    }
    // The sessions are started before any is ended. S1 ends with the amount of order-1, S2 without
    // an amount, and S3 stays open.
    for (const char* session : {"S1", "S2", "S3"}) database.startSession(session, "Kiosk-1", "ABC12");
    database.endSession("S1", "purchased", 24.5);
    database.endSession("S2", "abandoned", std::nullopt);
    database.insertContact("ABC12", std::string("guest@example.com"), std::nullopt, std::nullopt, true,
                           std::string("Kiosk-1"));
}

}  // namespace mevo::screenshots
