#include "server/http/RequestReader.h"

namespace mevo::http {
namespace {
constexpr std::string_view kTerminator = "\r\n\r\n";
}

RequestReader::RequestReader(Limits limits, BodyGate bodyGate) : limits_(limits), bodyGate_(std::move(bodyGate)) {}

RequestReader::Status RequestReader::feed(std::string_view chunk) {
    if (status_ != Status::incomplete || unparseable_) return status_;
    buffer_.append(chunk);
    if (!bodyStart_) status_ = checkHeaderBlock();
    if (status_ == Status::incomplete && bodyStart_ && !unparseable_) status_ = checkBody();
    return status_;
}

RequestReader::Status RequestReader::checkHeaderBlock() {
    const auto found = buffer_.find(kTerminator, searchedUpTo_);
    if (found == std::string::npos) {
        // The terminator may straddle this chunk and the next: keep its first three bytes in view.
        searchedUpTo_ = buffer_.size() >= 3 ? buffer_.size() - 3 : 0;
        return searchedUpTo_ > limits_.maxHeaderBytes ? Status::tooLarge : Status::incomplete;
    }
    if (found > limits_.maxHeaderBytes) return Status::tooLarge;

    request_ = HTTPRequest::parseHeaderBlock(std::string_view(buffer_).substr(0, found));
    if (!request_) {
        // The first terminator fixes the header block, so no later byte can make it a request.
        unparseable_ = true;
        std::string().swap(buffer_);
        return Status::incomplete;
    }
    bodyStart_ = found + kTerminator.size();
    if (const auto length = request_->contentLength()) {
        if (*length > limits_.maxBodyBytes) return Status::tooLarge;
        bodyLength_ = static_cast<std::size_t>(*length);
        if (*bodyLength_ > 0 && bodyGate_ && !bodyGate_(*bodyLength_)) {
            std::string().swap(buffer_);
            return Status::refused;
        }
    }
    return Status::incomplete;
}

RequestReader::Status RequestReader::checkBody() {
    if (!bodyLength_) return Status::complete;  // no usable Content-Length: nothing after the header block counts
    if (buffer_.size() - *bodyStart_ < *bodyLength_) return Status::incomplete;
    request_->body = buffer_.substr(*bodyStart_, *bodyLength_);
    std::string().swap(buffer_);
    return Status::complete;
}

}  // namespace mevo::http
