/*
 * Maps an exception to a reply by rethrowing it and letting the first matching catch clause choose
 * status and text. File-system errors pass through a helper that logs them in full and returns
 * only the cause.
 */
#include "server/routes/ErrorReplies.h"

#include <filesystem>

#include "models/WireRecord.h"
#include "platform/Log.h"
#include "services/catalog/CatalogError.h"
#include "services/database/DatabaseError.h"
#include "services/images/ImageServiceError.h"
#include "services/jobs/JobError.h"
#include "services/themes/ThemeError.h"

namespace mevo::routes {

std::string fileErrorCause(const std::filesystem::filesystem_error& error) {
    logError("REQUEST file system", error);
    // The error code's message carries no paths, unlike what(). derivedImageHandler uses this text
    // too, inside its own 400.
    return error.code().message();
}

HTTPResponse errorReply(std::exception_ptr error) {
    try {
        // Rethrowing recovers the concrete type; `error` must not be null. Clauses are tried from
        // the top, so a derived type has to stand above its base.
        std::rethrow_exception(error);
    } catch (const RouteError& routeError) {
        return HTTPResponse::error(routeError.what(), routeError.status());
    } catch (const wire::ReadError& decodeError) {
        // A body the job, order, session and receipt routes could not read: the decoder's text.
        return HTTPResponse::error(decodeError.what(), 500);
    } catch (const ThemeError& themeError) {
        // Every refusal of the theme store is the kiosk's to fix.
        return HTTPResponse::error(themeError.what(), 400);
    } catch (const JobError& jobError) {
        return HTTPResponse::error(jobError.what(), 500);
    } catch (const CatalogError& catalogError) {
        return HTTPResponse::error(catalogError.what(), 500);
    } catch (const ImageServiceError& imageError) {
        return HTTPResponse::error(imageError.what(), 500);
    } catch (const DatabaseError& databaseError) {
        return HTTPResponse::error(databaseError.what(), 500);
    } catch (const std::filesystem::filesystem_error& fileError) {
        return HTTPResponse::error(fileErrorCause(fileError), 500);
    } catch (...) {
        // Still inside the catch, so current_exception() is the error being handled.
        return http::internalErrorReply(std::current_exception());
    }
}

}  // namespace mevo::routes
