#pragma once

#include <span>

// The SQL of the day-filtered analytics, in one place so that the plan test and the
// benchmark check exactly what the queries run.
//
// Day filters are written as a range on the stored text, never as date(column) = ?: stored
// stamps are always SQLite's own "yyyy-MM-dd HH:MM:SS", so `col >= ?1 AND col < date(?1,'+1
// day')` keeps the same rows while letting the created_at/started_at index find them.
// `date(?1) = ?1` makes a day that is not a real "yyyy-MM-dd" match nothing, as the plain
// comparison would. A unary "+" on event_type or outcome keeps the planner from picking
// that column's index (it knows no row counts: no ANALYZE tables are written) over the day's.
namespace mevo::analytics_sql {

// Prints, revenue and funnel. ?1 the day, unless said otherwise.
inline constexpr const char* kPrintsByKiosk =
    "SELECT kiosk_id, COUNT(*) as cnt FROM print_jobs "
    "WHERE created_at >= ?1 AND created_at < date(?1,'+1 day') AND date(?1) = ?1 "
    "GROUP BY kiosk_id ORDER BY cnt DESC";

inline constexpr const char* kPrintsBySource =
    "SELECT source, COUNT(*) as cnt FROM print_jobs "
    "WHERE created_at >= ?1 AND created_at < date(?1,'+1 day') AND date(?1) = ?1 "
    "GROUP BY source";

inline constexpr const char* kPrintsByProduct =
    "SELECT ji.plu_code, ji.package_id, COUNT(*) as cnt FROM job_items ji JOIN print_jobs pj ON ji.job_id = pj.job_id "
    "WHERE pj.created_at >= ?1 AND pj.created_at < date(?1,'+1 day') AND date(?1) = ?1 "
    "GROUP BY ji.plu_code, ji.package_id ORDER BY cnt DESC";

inline constexpr const char* kPrintsByKioskAndProduct =
    "SELECT pj.kiosk_id, ji.plu_code, COUNT(*) as cnt FROM job_items ji JOIN print_jobs pj ON ji.job_id = pj.job_id "
    "WHERE pj.created_at >= ?1 AND pj.created_at < date(?1,'+1 day') AND date(?1) = ?1 "
    "GROUP BY pj.kiosk_id, ji.plu_code ORDER BY pj.kiosk_id, cnt DESC";

// ?1 the first day, ?2 the last day, both included.
inline constexpr const char* kPrintsByDay =
    "SELECT date(created_at) as d, SUM(CASE WHEN source = 'local' THEN 1 ELSE 0 END), "
    "SUM(CASE WHEN source = 'remote' THEN 1 ELSE 0 END) FROM print_jobs "
    "WHERE created_at >= ?1 AND created_at < date(?2,'+1 day') AND date(?1) = ?1 AND date(?2) = ?2 "
    "GROUP BY d ORDER BY d";

// Orders whose amounts cannot be added up (over 1e9, or infinite) are left out of revenue:
// rows stored before such amounts were refused must not make every revenue reply fail.
#define MEVO_SANE_ORDER_AMOUNTS                                                                            \
    "COALESCE(abs(total),0) <= 1e9 AND COALESCE(abs(subtotal),0) <= 1e9 AND COALESCE(abs(discount),0) <= 1e9 " \
    "AND COALESCE(abs(tax),0) <= 1e9"

inline constexpr const char* kRevenueSummary =
    "SELECT COUNT(*) as cnt, COALESCE(SUM(total),0), COALESCE(AVG(total),0), COALESCE(SUM(discount),0), "
    "COALESCE(SUM(tax),0), COALESCE(SUM(subtotal),0) FROM orders "
    "WHERE created_at >= ?1 AND created_at < date(?1,'+1 day') AND date(?1) = ?1 AND " MEVO_SANE_ORDER_AMOUNTS;

inline constexpr const char* kRevenueByKiosk =
    "SELECT kiosk_id, COUNT(*), COALESCE(SUM(total),0) FROM orders "
    "WHERE created_at >= ?1 AND created_at < date(?1,'+1 day') AND date(?1) = ?1 AND " MEVO_SANE_ORDER_AMOUNTS " "
    "GROUP BY kiosk_id ORDER BY SUM(total) DESC";

// ?1 the first day, ?2 the last day, both included.
inline constexpr const char* kRevenueByDay =
    "SELECT date(created_at) as d, COUNT(*), COALESCE(SUM(total),0) FROM orders "
    "WHERE created_at >= ?1 AND created_at < date(?2,'+1 day') AND date(?1) = ?1 AND date(?2) = ?2 AND "
    MEVO_SANE_ORDER_AMOUNTS " GROUP BY d ORDER BY d";

// ?1 the first day, ?2 the last day, both included: the orders the three above leave out.
inline constexpr const char* kRevenueLeftOut =
    "SELECT COUNT(*) FROM orders "
    "WHERE created_at >= ?1 AND created_at < date(?2,'+1 day') AND date(?1) = ?1 AND date(?2) = ?2 AND NOT ("
    MEVO_SANE_ORDER_AMOUNTS ")";

#undef MEVO_SANE_ORDER_AMOUNTS

inline constexpr const char* kConversionFunnel =
    "SELECT event_type, COUNT(*) FROM kiosk_events "
    "WHERE created_at >= ?1 AND created_at < date(?1,'+1 day') AND date(?1) = ?1 "
    "AND +event_type IN ('search','image_view','add_to_cart','checkout_start','checkout_complete','checkout_abandon') "
    "GROUP BY event_type";

// ?2 the limit. The "+" on code keeps its index from being used to save the GROUP BY sort.
inline constexpr const char* kTopCodes =
    "SELECT e.code, COUNT(*) as searches, "
    "(SELECT COUNT(*) FROM orders o WHERE o.code = e.code AND o.created_at >= ?1 AND o.created_at < date(?1,'+1 day')) "
    "as orders FROM kiosk_events e "
    "WHERE +e.event_type = 'search' AND e.created_at >= ?1 AND e.created_at < date(?1,'+1 day') AND date(?1) = ?1 "
    "AND +e.code IS NOT NULL AND +e.code != '' "
    "GROUP BY e.code ORDER BY searches DESC LIMIT ?2";

// Sessions and behaviour.
inline constexpr const char* kSessionSummary =
    "SELECT COUNT(*), COALESCE(AVG(duration_seconds),0), SUM(CASE WHEN outcome = 'purchased' THEN 1 ELSE 0 END), "
    "SUM(CASE WHEN outcome = 'abandoned' THEN 1 ELSE 0 END), SUM(CASE WHEN outcome = 'browsing' THEN 1 ELSE 0 END), "
    "COALESCE(AVG(images_viewed),0), COALESCE(AVG(items_added),0), COALESCE(AVG(scan_count),0), "
    "COALESCE(AVG(CASE WHEN outcome='purchased' AND scan_to_checkout_seconds IS NOT NULL "
    "THEN scan_to_checkout_seconds ELSE NULL END),0) FROM sessions "
    "WHERE started_at >= ?1 AND started_at < date(?1,'+1 day') AND date(?1) = ?1";

inline constexpr const char* kScreenTimes =
    "SELECT detail, COUNT(*), COALESCE(AVG(value),0) FROM kiosk_events "
    "WHERE created_at >= ?1 AND created_at < date(?1,'+1 day') AND date(?1) = ?1 "
    "AND +event_type = 'screen_exit' AND detail IS NOT NULL AND detail != '' "
    "GROUP BY detail ORDER BY AVG(value) DESC";

inline constexpr const char* kScreenDwell =
    "SELECT detail as screen, ROUND(AVG(value)) as avg_ms, ROUND(MIN(value)) as min_ms, ROUND(MAX(value)) as max_ms, "
    "COUNT(*) as visits FROM kiosk_events "
    "WHERE +event_type = 'screen_exit' AND created_at >= ?1 AND created_at < date(?1,'+1 day') AND date(?1) = ?1 "
    "AND value IS NOT NULL GROUP BY detail ORDER BY visits DESC";

inline constexpr const char* kTapHeatmap =
    "SELECT detail, AVG(tap_x), AVG(tap_y), COUNT(*) as taps FROM kiosk_events "
    "WHERE +event_type = 'button_tap' AND created_at >= ?1 AND created_at < date(?1,'+1 day') AND date(?1) = ?1 "
    "AND tap_x IS NOT NULL GROUP BY detail ORDER BY taps DESC";

// ?2 the screen followed by ":%".
inline constexpr const char* kTapHeatmapForScreen =
    "SELECT detail, AVG(tap_x), AVG(tap_y), COUNT(*) as taps FROM kiosk_events "
    "WHERE +event_type = 'button_tap' AND created_at >= ?1 AND created_at < date(?1,'+1 day') AND date(?1) = ?1 "
    "AND tap_x IS NOT NULL AND detail LIKE ?2 GROUP BY detail ORDER BY taps DESC";

inline constexpr const char* kFeatureAdoption =
    "SELECT COUNT(DISTINCT CASE WHEN event_type = 'bg_removal_on' THEN session_id END), "
    "COUNT(DISTINCT CASE WHEN event_type = 'overlay_applied' THEN session_id END), "
    "COUNT(DISTINCT CASE WHEN event_type = 'template_selected' THEN session_id END), "
    "COUNT(DISTINCT CASE WHEN event_type = 'nudge_shown' THEN session_id END), "
    "COUNT(DISTINCT CASE WHEN event_type = 'nudge_accepted' THEN session_id END), "
    "COUNT(DISTINCT CASE WHEN event_type IN ('search','session_start') THEN session_id END) FROM kiosk_events "
    "WHERE created_at >= ?1 AND created_at < date(?1,'+1 day') AND date(?1) = ?1";

inline constexpr const char* kPackageSummary =
    "SELECT json_extract(pkg.value, '$.pluCode') as plu, json_extract(pkg.value, '$.name') as name, "
    "SUM(CAST(json_extract(pkg.value, '$.quantity') AS INTEGER)) as total_qty, COUNT(*) as order_count, "
    "SUM(CAST(json_extract(pkg.value, '$.quantity') AS INTEGER) * CAST(json_extract(pkg.value, '$.unitPrice') AS REAL)) "
    "as revenue FROM session_summaries, json_each(session_summaries.packages) as pkg "
    "WHERE +session_summaries.outcome = 'checkout_complete' AND session_summaries.created_at >= ?1 "
    "AND session_summaries.created_at < date(?1,'+1 day') AND date(?1) = ?1 "
    "GROUP BY plu ORDER BY total_qty DESC";

inline constexpr const char* kMerchStats =
    "SELECT event_type, COUNT(*), COALESCE(SUM(value), 0) FROM kiosk_events "
    "WHERE created_at >= ?1 AND created_at < date(?1,'+1 day') AND date(?1) = ?1 "
    "AND +event_type IN ('nudge_shown','nudge_accepted', 'upsell_shown','upsell_accepted', "
    "'unlock_shown','unlock_accepted') GROUP BY event_type";

inline constexpr const char* kCartBehavior =
    "SELECT COUNT(DISTINCT CASE WHEN value < 0 THEN session_id ELSE NULL END), "
    "COUNT(DISTINCT CASE WHEN event_type='cart_qty_change' THEN session_id ELSE NULL END), COUNT(*), "
    "SUM(CASE WHEN value < 0 THEN 1 ELSE 0 END) FROM kiosk_events "
    "WHERE created_at >= ?1 AND created_at < date(?1,'+1 day') AND date(?1) = ?1 "
    "AND +event_type = 'cart_qty_change'";

// The day's sessions joined with the distinct codes of the day's contacts: one pass over
// the contacts instead of one per session.
inline constexpr const char* kEmailInsight =
    "SELECT SUM(CASE WHEN has_contact=1 AND outcome='purchased' THEN 1 ELSE 0 END), "
    "COALESCE(AVG(CASE WHEN has_contact=1 AND outcome='purchased' THEN order_total ELSE NULL END),0), "
    "SUM(CASE WHEN has_contact=0 AND outcome='purchased' THEN 1 ELSE 0 END), "
    "COALESCE(AVG(CASE WHEN has_contact=0 AND outcome='purchased' THEN order_total ELSE NULL END),0), "
    "SUM(CASE WHEN has_contact=1 THEN 1 ELSE 0 END), SUM(CASE WHEN has_contact=0 THEN 1 ELSE 0 END) "
    "FROM ( SELECT s.outcome, s.order_total, CASE WHEN c.code IS NULL THEN 0 ELSE 1 END as has_contact "
    "FROM sessions s LEFT JOIN ( SELECT DISTINCT code FROM contacts "
    "WHERE created_at >= ?1 AND created_at < date(?1,'+1 day') ) c ON c.code = s.code "
    "WHERE s.started_at >= ?1 AND s.started_at < date(?1,'+1 day') AND date(?1) = ?1 )";

// ?1 the first day, ?2 the last day, both included.
inline constexpr const char* kSessionsCsv =
    "SELECT session_id, kiosk_id, code, started_at, ended_at, duration_seconds, outcome, images_viewed, items_added, "
    "items_removed, order_total, scan_count, scan_to_checkout_seconds FROM sessions "
    "WHERE started_at >= ?1 AND started_at < date(?2,'+1 day') AND date(?1) = ?1 AND date(?2) = ?2 "
    "ORDER BY started_at DESC";

// What a statement binds: the day at 1; a range binds the last day at 2; a limit or a
// LIKE pattern goes at 2.
enum class DayParameters { day, dayAndLimit, dayAndPattern, range };

struct DailyStatement {
    const char* name;          // the operation that runs it
    const char* sql;
    DayParameters parameters;
    const char* dayIndex;      // the index that must find the day's rows
};

// Every analytics statement that filters by day, for plan checks and benchmarks.
std::span<const DailyStatement> dailyStatements();

}  // namespace mevo::analytics_sql
