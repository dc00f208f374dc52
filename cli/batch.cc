#include "cli/batch.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>

#include "cli/convert_file.h"
#include "cli/interruption.h"
#include "cli/program_start.h"
#include "cli/progress.h"
#include "cli/quoted_text.h"
#include "cli/terminal.h"
#include "conversion/files/file_status.h"
#include "conversion/messages/errors.h"
#include "conversion/messages/system_error_text.h"
#include "conversion/messages/user_texts.h"
#include "conversion/messages/utf.h"

namespace pelmora::cli {
namespace {

using FileId = std::pair<std::uint64_t, std::uint64_t>;

// Before every failure and note on standard error, as GNU tools begin theirs.
const std::string kNotePrefix = "pelmora-cli: ";

// The name under which two spellings of one output path ("a.dxf", "./a.dxf") meet.
std::string OutputKey(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return path;
  // The weak form accepts a path whose last parts do not exist yet, as is usual for an output. If
  // it fails, the path is only tidied as text, so links in it stay unresolved.
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
  return (error ? absolute.lexically_normal() : canonical).string();
}

// Inputs that share an output are converted one after the other, in the order given; each
// such group is one unit of work.
std::vector<std::vector<std::size_t>> GroupByOutput(const std::vector<std::string>& outputs) {
  std::vector<std::vector<std::size_t>> units;
  std::map<std::string, std::size_t> unit_of_key;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    // An existing key keeps its unit number, and a new one gets the next. Outputs a.dxf, b.dxf,
    // ./a.dxf give the units {0, 2} and {1}.
    const auto [it, added] = unit_of_key.try_emplace(OutputKey(outputs[i]), units.size());
    if (added) units.emplace_back();
    units[it->second].push_back(i);
  }
  return units;
}

// The result for an input whose output would replace one of the batch's inputs: converting it
// would destroy a file the user handed in to be read. Standard output may be one too
// (`-o - >> scan.ply`).
std::optional<FileResult> RefuseOverwritingAnInput(const std::string& output,
                                                   std::optional<int> output_descriptor,
                                                   const std::set<FileId>& inputs) {
  const std::optional<FileStatus> status =
      output_descriptor ? StatusOfDescriptor(*output_descriptor) : StatusOfPath(output);
  // Files are compared by identity, not by name, so another spelling of an input's path is caught
  // too. An output without a status, such as one not created yet, passes.
  if (!status || !inputs.contains(status->Identity)) return std::nullopt;
  return FileResult{false, ToUtf8(texts::OutputIsAnInput(FromUtf8(output))), {}};
}

// Whether `c` ends a folder's name in a path: "/", and on Windows "\\" too.
bool IsSeparator(char c) {
  return c == '/' || (c == '\\' && std::filesystem::path::preferred_separator == L'\\');
}

// `path`'s last part (its file name) in `folder`.
std::string InFolder(const std::string& folder, const std::string& path) {
  std::size_t name = path.size();
  while (name > 0 && !IsSeparator(path[name - 1])) --name;
  if (std::filesystem::path::preferred_separator == L'\\' && name == 0 && path.size() > 1 &&
      path[1] == ':') {
    name = 2;  // "C:scan.dxf"
  }
  const bool separated = !folder.empty() && IsSeparator(folder.back());
  return folder + (separated ? "" : "/") + path.substr(name);
}

// With -O, the refusal of each input whose output an earlier input that is another file takes:
// its drawing would replace that input's. The same file given twice is converted twice, as
// everywhere.
std::vector<std::string> SharedOutputRefusals(const std::vector<std::string>& inputs,
                                              const std::vector<std::string>& outputs) {
  std::vector<std::string> refusals(inputs.size());
  std::map<std::string, std::size_t> first_of_output;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const auto [it, added] = first_of_output.try_emplace(OutputKey(outputs[i]), i);
    if (added || OutputKey(inputs[it->second]) == OutputKey(inputs[i])) continue;
    refusals[i] =
        ToUtf8(texts::OutputOfAnotherInput(FromUtf8(outputs[i]), FromUtf8(inputs[it->second])));
  }
  return refusals;
}

// The hint for `pelmora-cli IN OUT.dxf`: a last input named "*.dxf" (any case) that does not
// exist, after at least one other; empty otherwise.
std::string LastInputHint(const std::vector<std::string>& inputs) {
  if (inputs.size() < 2) return "";
  const std::string& last = inputs.back();
  if (last.size() <= 4) return "";
  std::string extension = last.substr(last.size() - 4);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension != ".dxf" || StatusOfPath(last)) return "";
  const std::string input = inputs.size() == 2 ? QuoteControlCharacters(inputs[0]) : "INPUT...";
  return ToUtf8(
      texts::DxfOutputGivenAsInput(FromUtf8(input), FromUtf8(QuoteControlCharacters(last))));
}

}  // namespace

Batch MakeBatch(const CommandLine& command_line, const ProcessSettings& process) {
  Batch batch;
  batch.Inputs = command_line.Inputs;
  for (const std::string& input : batch.Inputs) {
    batch.Outputs.push_back(!command_line.Output.empty() ? command_line.Output
                            : !command_line.OutputFolder.empty()
                                ? InFolder(command_line.OutputFolder, OutputFileName(input))
                                : OutputFileName(input));
  }
  batch.LastInputHint = LastInputHint(command_line.Inputs);
  if (!command_line.OutputFolder.empty()) {
    batch.Refusals = SharedOutputRefusals(batch.Inputs, batch.Outputs);
  }
  batch.Options.Choices = command_line.Choices;
  batch.Options.Process = process;
  batch.Jobs = command_line.Jobs != 0 ? command_line.Jobs : process.Cores;
  batch.InputReading = command_line.InputReading;
  batch.PrintWritten = !command_line.Quiet || command_line.Info;
  batch.Shaping = command_line.Shaping;
  batch.Info = command_line.Info;
  batch.Look = command_line.Look;
  return batch;
}

BatchEnd RunBatch(const Batch& batch) {
  const std::size_t count = batch.Inputs.size();
  std::set<FileId> input_ids;
  std::vector<std::uint64_t> sizes(count, 0);
  std::uint64_t total_bytes = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<FileStatus> status = batch.Inputs[i] == kStandardInputName
                                                 ? StatusOfDescriptor(kStandardInputDescriptor)
                                                 : StatusOfPath(batch.Inputs[i]);
    if (!status) continue;
    input_ids.insert(status->Identity);
    if (status->Regular) sizes[i] = status->Size;
    total_bytes += sizes[i];
  }

  const std::vector<std::vector<std::size_t>> units = GroupByOutput(batch.Outputs);
  const unsigned jobs = std::max(1u, batch.Jobs);
  const unsigned workers = static_cast<unsigned>(std::min<std::size_t>(jobs, units.size()));
  // Cores not needed for whole files go to the vertex phase of each run.
  const unsigned threads_per_run = std::max(1u, jobs / std::max(1u, workers));

  ProgressMeter meter(batch.ShowProgress, total_bytes, count);
  std::vector<std::optional<FileResult>> results(count);
  std::mutex results_mutex;
  std::condition_variable result_ready;
  std::atomic<std::size_t> next_unit{0};

  auto work = [&] {
    for (std::size_t u; (u = next_unit.fetch_add(1)) < units.size();) {
      for (const std::size_t i : units[u]) {
        ConversionStarts(i);
        std::optional<FileResult> result;
        if (!batch.Info) {
          result = RefuseOverwritingAnInput(batch.Outputs[i], batch.OutputDescriptor, input_ids);
        }
        if (!result && i < batch.Refusals.size() && !batch.Refusals[i].empty()) {
          result = FileResult{false, batch.Refusals[i], {}};
        }
        if (!result) {
          ConversionOptions options = batch.Options;
          if (batch.Shaping.Any() || batch.Info) {
            options.Shaping = std::make_shared<RunShaping>(batch.Shaping, batch.Info);
            options.MeasureOnly = batch.Info;
          }
          options.OutputPath = batch.Outputs[i];
          options.OutputDescriptor = batch.OutputDescriptor;
          options.Process.Cores = threads_per_run;
          result = ConvertFile(batch.Inputs[i], options, meter, sizes[i], batch.InputReading,
                               batch.Look, i);
        }
        ConversionEnded(i, *result);
        {
          std::lock_guard lock(results_mutex);
          results[i] = std::move(result);
        }
        result_ready.notify_one();
      }
    }
  };

  std::vector<std::thread> threads;
  threads.reserve(workers);
  for (unsigned w = 0; w < workers; ++w) threads.emplace_back(work);

  // Print in input order as soon as each line's turn has come.
  bool all_written = true;
  bool lines_lost = false;
  bool reader_gone = false;
  for (std::size_t i = 0; i < count; ++i) {
    FileResult result;
    {
      std::unique_lock lock(results_mutex);
      result_ready.wait(lock, [&] { return results[i].has_value(); });
      result = std::move(*results[i]);
    }
    all_written = all_written && result.Written;
    const std::string name = QuoteControlCharacters(batch.Inputs[i]);
    PrintResult(i, [&] {
      for (const std::string& note : result.Notes) {
        meter.PrintNote(kNotePrefix + name + ": " + QuoteControlCharacters(note));
      }
      if (!result.Written) {
        // "-o -" into a reader that has gone: the pipe's end, told as coreutils tell it.
        if (batch.OutputDescriptor && IsBrokenPipe(result.WriteError) && BrokenPipeIsQuiet()) {
          reader_gone = true;
          return;
        }
        meter.PrintNote(kNotePrefix + name + ": " + QuoteControlCharacters(result.Message));
        if (i + 1 == count && !batch.LastInputHint.empty()) {
          meter.PrintNote(kNotePrefix + name + ": " + batch.LastInputHint);
        }
        return;
      }
      if (!batch.PrintWritten || lines_lost) return;
      if (!meter.PrintLine(name + ": " + QuoteControlCharacters(result.Message))) {
        lines_lost = true;
        const int error = LastWriteError();
        if (IsBrokenPipe(error) && BrokenPipeIsQuiet()) {
          reader_gone = true;
          return;
        }
        meter.PrintNote(kNotePrefix + ToUtf8(texts::ResultLinesLost(SystemErrorText(error))));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  if (reader_gone) return BatchEnd::kReaderGone;
  return all_written && !lines_lost ? BatchEnd::kAllWritten : BatchEnd::kSomeNotWritten;
}

}  // namespace pelmora::cli
