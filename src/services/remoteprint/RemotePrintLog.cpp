/*
 * Log lines and stored error texts pass through redaction with the configured code before they
 * leave this class.
 */
#include "services/remoteprint/RemotePrintLog.h"

#include "models/RemotePrintCode.h"
#include "platform/Log.h"
#include "platform/Unicode.h"
#include "platform/UnicodePattern.h"
#include "state/AppSettings.h"
#include "state/SecretStore.h"

namespace mevo {

RemotePrintLog::RemotePrintLog(std::shared_ptr<const AppSettings> settings) : settings_(std::move(settings)) {}

// Read anew for each text, so a changed code is covered from the next line on.
std::string RemotePrintLog::configuredCode() const {
    return settings_->secureString(AppSettings::kRemotePrintLocationCodeKey, kRemotePrintStationCodeAccount);
}

std::string RemotePrintLog::redacted(std::string_view text) const { return RemotePrintCode::redact(text, configuredCode()); }

// Redacted before the cut, since cutting first could leave part of a code that no longer matches.
std::string RemotePrintLog::storedError(std::string_view description) const {
    return firstCodePoints(redacted(description), 240);
}

void RemotePrintLog::info(std::string_view line) const { logInfo(redacted(line)); }

void RemotePrintLog::error(std::string_view line) const { logError(redacted(line)); }

// Counts code points, not bytes, so the cut never splits a character's bytes: "é" counts as one.
std::string firstCodePoints(std::string_view text, std::size_t count) {
    const auto codePoints = unicode::toCodePoints(text);
    if (codePoints.size() <= count) return unicode::repairUtf8(text);
    return unicode::fromCodePoints(std::u32string_view(codePoints).substr(0, count));
}

}  // namespace mevo
