// A message backend for tests: records every box and answers as told.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"

namespace vorlane {

struct TRecordedMessage {
    std::string Text;
    std::string Caption;
    uint32_t Flags = 0;
    bool operator==(const TRecordedMessage&) const = default;
};

class TMessageRecorder : public TMessageBackend {
public:
    int ShowMessageBox(std::string_view text, std::string_view caption, uint32_t flags) override {
        Messages.push_back({std::string(text), std::string(caption), flags});
        return Answer;
    }

    std::vector<TRecordedMessage> Messages;
    int Answer = IDOK;
};

// Installs a recorder on the application for the scope's lifetime and puts the
// previous backend back afterwards.
class TScopedMessageRecorder {
public:
    TScopedMessageRecorder() {
        auto recorder = std::make_unique<TMessageRecorder>();
        FRecorder = recorder.get();
        FPrevious = Application().SetBackend(std::move(recorder));
    }
    ~TScopedMessageRecorder() { Application().SetBackend(std::move(FPrevious)); }
    TScopedMessageRecorder(const TScopedMessageRecorder&) = delete;
    TScopedMessageRecorder& operator=(const TScopedMessageRecorder&) = delete;

    TMessageRecorder& operator*() { return *FRecorder; }
    TMessageRecorder* operator->() { return FRecorder; }

private:
    TMessageRecorder* FRecorder;
    std::unique_ptr<TMessageBackend> FPrevious;
};

}  // namespace vorlane
