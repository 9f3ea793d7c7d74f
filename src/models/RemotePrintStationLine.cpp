/*
 * Turns a code and the signed-in names into display text: the validity check picks both the label
 * and the masker, and the account and name are then joined behind it. Only a masker's output goes
 * into the line.
 */
#include "models/RemotePrintStationLine.h"

#include "models/RemotePrintCode.h"
#include "platform/Unicode.h"

namespace mevo {

std::optional<RemotePrintStationLine> RemotePrintStationLine::from(std::string_view code, std::string_view account,
                                                                   std::string_view name) {
    if (code.empty()) return std::nullopt;
    RemotePrintStationLine line;
    line.stationCode = RemotePrintCode::validate(code) == RemotePrintCode::Validity::valid;
    line.codeText = line.stationCode ? "Station code " + RemotePrintCode::masked(code)
                                     : "Location code " + maskedLocationCode(code);
    std::string who;
    for (const auto part : {account, name}) {
        if (part.empty()) continue;
        // The dot goes in only between two non-empty parts, so a lone account or name stands
        // without one.
        if (!who.empty()) who += " \u00b7 ";
        who += part;
    }
    if (!who.empty()) line.signedInText = "\u2014 signed in as " + who;
    return line;
}

std::string RemotePrintStationLine::maskedLocationCode(std::string_view code) {
    const auto points = unicode::toCodePoints(code);
    // Four or fewer code points are hidden completely, since the last four would be the whole
    // code: "1234" gives four bullets, "12345" one bullet and "2345".
    const std::size_t shown = points.size() > 4 ? 4 : 0;
    std::string out;
    for (std::size_t index = 0; index + shown < points.size(); ++index) out += "\u2022";
    return out + unicode::fromCodePoints(std::u32string_view(points).substr(points.size() - shown));
}

}  // namespace mevo
