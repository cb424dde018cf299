// A main form for tests: its pack comes from bytes (or no stream, or the
// real resource layer), what the user would see is logged in order, and the
// setup start is recorded instead of run.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "installer/main_form.h"
#include "installer/main_form_description.h"
#include "platform/application.h"
#include "platform/memory_stream.h"

namespace vorlane::testing {

using TLog = std::vector<std::string>;

// Everything the form does that the user could see, in order, as one log:
// bar positions, cursor changes, message boxes, the setup start, closing.
class TLoggingView : public TFormView {
public:
    explicit TLoggingView(TLog& log) : FLog(log) {}
    void Run(const TClickHandler& onClick) override { onClick(FClick); }
    void Close() override { FLog.push_back("close"); }
    void SetPosition(std::string_view control, int position) override {
        FLog.push_back(std::string(control) + " " + std::to_string(position));
    }
    TCursor GetCursor() const override { return FCursor; }
    void SetCursor(TCursor cursor) override {
        FCursor = cursor;
        FLog.push_back(cursor == crHourGlass ? "cursor hourglass" : "cursor default");
    }
    std::string_view FClick = kYesBitBtnClick;

private:
    TLog& FLog;
    TCursor FCursor = crDefault;
};

class TLoggingBackend : public TMessageBackend {
public:
    explicit TLoggingBackend(TLog& log) : FLog(log) {}
    int ShowMessageBox(std::string_view text, std::string_view caption, uint32_t flags) override {
        const char* icon = (flags & MB_ICON_MASK) == MB_ICONSTOP ? "stop" : (flags & MB_ICON_MASK) == MB_ICONEXCLAMATION ? "exclamation" : "other";
        FLog.push_back("box [" + std::string(caption) + "] " + std::string(text) + " (" + icon + ")");
        return IDOK;
    }

private:
    TLog& FLog;
};

// Where the form gets its pack: test bytes, no stream at all, or the real
// resource layer (the test program carries no pack resource).
enum class TSource { Bytes, NoStream, Resource };

// Fails reads inside [FailFrom, end), and with ThrowOnSeek throws for seeks
// there, once the stream has been read to its end (the load's CRC pass), as
// a medium going bad after the load. Asking for the position never throws.
class TFailingStream : public TMemoryStream {
public:
    int64_t Read(void* buffer, int64_t count) override {
        const int64_t position = GetPosition();
        if (Armed && position >= FailFrom) return 0;
        const int64_t n = TMemoryStream::Read(buffer, count);
        if (position + n >= GetSize()) Armed = FailFrom >= 0;
        return n;
    }
    int64_t Seek(int64_t offset, int origin) override {
        const int64_t position = TMemoryStream::Seek(offset, origin);
        if (Armed && ThrowOnSeek && origin == soBeginning && position >= FailFrom)
            throw EStreamError("Stream seek error: test");
        return position;
    }
    int64_t FailFrom = -1;
    bool ThrowOnSeek = false;
    bool Armed = false;
};

class TTestMainForm : public TMainForm {
public:
    TTestMainForm(TFormView& view, TLog& log) : TMainForm(nullptr, view), FLog(log) {}

    TSource Source = TSource::Bytes;
    std::vector<uint8_t> PackBytes;
    int64_t FailFrom = -1;
    bool ThrowOnSeek = false;

protected:
    std::unique_ptr<TStream> OpenResourceStream(std::string_view name) override {
        if (Source == TSource::Resource) return TMainForm::OpenResourceStream(name);
        if (Source == TSource::NoStream) return nullptr;
        auto stream = std::make_unique<TFailingStream>();
        stream->WriteBuffer(PackBytes.data(), static_cast<int64_t>(PackBytes.size()));
        stream->SetPosition(0);
        stream->FailFrom = FailFrom;
        stream->ThrowOnSeek = ThrowOnSeek;
        return stream;
    }
    bool StartSetup(const std::string& path, const std::vector<std::string>& arguments) override {
        std::string line = "start " + path;
        for (const std::string& a : arguments) line += " [" + a + "]";
        FLog.push_back(line);
        return SetupStarts;
    }

public:
    bool SetupStarts = true;

private:
    TLog& FLog;
};

}  // namespace vorlane::testing
