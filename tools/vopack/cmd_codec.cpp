// compress and decompress: raw codec streams between files or standard
// input and output. Nothing but the codec's stream is written; the caller
// keeps the method and the decoded size.
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <unistd.h>

#include "platform/replace_file.h"
#include "tools/vopack/commands.h"
#include "tools/vopack/fd_io.h"
#include "tools/vopack/progress_bar.h"
#include "tools/vopack/raw_codec.h"
#include "tools/vopack/report.h"

namespace vorlane::vopack {

namespace {

constexpr int64_t kMaxStream = std::numeric_limits<int32_t>::max();

// Standard output, or a file replaced only once it is complete.
class TCodecOutput {
public:
    explicit TCodecOutput(const std::string& path)
        : FName(path.empty() ? "standard output" : path), FFile(OpenFile(path)), FWriter(STDOUT_FILENO) {}

    bool Write(const uint8_t* data, int64_t count) {
        return FFile ? FFile->Write(data, count) : FWriter.Write(data, count);
    }
    bool Failed() const { return FFile ? !FFile->Error().empty() : !FWriter.ErrorText().empty(); }

    // Flushes and, for a file, puts it in place. Throws TToolError.
    void Finish() {
        if (FFile ? !FFile->Commit() : !FWriter.Flush()) Fail();
    }
    [[noreturn]] void Fail() const {
        if (FFile) throw TToolError({FName, FFile->Error()});
        throw TToolError({FName, "cannot write", FWriter.ErrorText()});
    }

private:
    static std::unique_ptr<TReplaceFile> OpenFile(const std::string& path) {
        if (path.empty()) return nullptr;
        auto file = std::make_unique<TReplaceFile>(path);
        if (!file->IsOpen()) throw TToolError({path, file->Error()});
        file->SetFlushToDisk(false);  // its input is still there
        return file;
    }

    std::string FName;
    std::unique_ptr<TReplaceFile> FFile;
    TBlockWriter FWriter;
};

// The callbacks of one run over input and output, and a progress bar. The
// input is refused once it holds more than maxInput bytes.
struct TCodecRun {
    TCodecRun(const TOptions& options, const char* label, int64_t maxInput, const std::string& limit)
        : Input(options.Input, maxInput, limit), Output(options.Output),
          Progress(TProgressBar::ProgressWanted(options.Quiet)), Label(label) {}

    ReadCallback Read() {
        return [this](uint8_t* buffer, int count) { return Input.Read(buffer, count); };
    }
    WriteCallback Write() {
        return [this](const uint8_t* buffer, int count) { return Output.Write(buffer, count); };
    }
    ProgressCallback Report() {
        return [this](int percent) { Progress.Update(Label, percent); };
    }
    // After a failed run: the input's or the output's fault if there was one.
    void ThrowCause() const {
        if (!Input.Problem().empty()) throw TToolError({Input.Problem()});
        if (Output.Failed()) Output.Fail();
    }

    TCodecInput Input;
    TCodecOutput Output;
    TProgressBar Progress;
    const char* Label;
};

const char* MethodName(TRawMethod method) {
    switch (method) {
    case TRawMethod::Mariel: return "mariel";
    case TRawMethod::Cocotte: return "cocotte";
    case TRawMethod::CocotteLE: return "cocotte-le";
    }
    return "?";
}

}  // namespace

int RunCompress(const TOptions& options) {
    TCodecRun run(options, "compressing", kMaxStream, "the most a codec stream takes");
    const auto inputSize = static_cast<int32_t>(run.Input.Size());
    const std::optional<int32_t> written =
        EncodeRaw(options.RawMethod, inputSize, run.Read(), run.Write(), run.Report());
    if (!written) {
        run.ThrowCause();
        throw TToolError({options.Input.empty() ? "standard input" : options.Input,
                          std::string("the ") + MethodName(options.RawMethod) + " encoder failed"});
    }
    run.Output.Finish();
    ClearProgressLine();
    if (options.PrintSize) std::fprintf(stderr, "%d\n", *written);
    return kExitSuccess;
}

int RunDecompress(const TOptions& options) {
    // Endless or oversized input ends as soon as it is longer than any
    // stream of the method for that many decoded bytes.
    TCodecRun run(options, "decompressing", RawDecodeInputLimit(options.RawMethod, options.DecodedSize),
                  std::string("the most a ") + MethodName(options.RawMethod) + " stream of " +
                      std::to_string(options.DecodedSize) + " decoded bytes takes");
    const auto streamSize = static_cast<int32_t>(run.Input.Size());
    if (!DecodeRaw(options.RawMethod, streamSize, options.DecodedSize, run.Read(), run.Write(), run.Report())) {
        run.ThrowCause();
        throw TToolError({options.Input.empty() ? "standard input" : options.Input,
                          std::string("not a valid ") + MethodName(options.RawMethod) + " stream of " +
                              std::to_string(options.DecodedSize) + " decoded bytes"});
    }
    run.Output.Finish();
    return kExitSuccess;
}

}  // namespace vorlane::vopack
