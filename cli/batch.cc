#include "cli/batch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>

#include "cli/convert_file.h"
#include "cli/interruption.h"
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

// The name under which two spellings of one output path ("a.dxf", "./a.dxf") meet.
std::string OutputKey(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return path;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
  return (error ? absolute.lexically_normal() : canonical).string();
}

// Inputs that share an output are converted one after the other, in the order given; each
// such group is one unit of work.
std::vector<std::vector<std::size_t>> GroupByOutput(const std::vector<std::string>& outputs) {
  std::vector<std::vector<std::size_t>> units;
  std::map<std::string, std::size_t> unit_of_key;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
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
  if (!status || !inputs.contains(status->Identity)) return std::nullopt;
  return FileResult{false, ToUtf8(texts::OutputIsAnInput(FromUtf8(output))), {}};
}

}  // namespace

Batch MakeBatch(const CommandLine& command_line, const ProcessSettings& process) {
  Batch batch;
  batch.Inputs = command_line.Inputs;
  for (const std::string& input : batch.Inputs) {
    batch.Outputs.push_back(command_line.Output.empty() ? OutputFileName(input)
                                                        : command_line.Output);
  }
  batch.Options.Choices = command_line.Choices;
  batch.Options.Process = process;
  batch.Jobs = command_line.Jobs != 0 ? command_line.Jobs : process.Cores;
  batch.InputReading = command_line.InputReading;
  batch.Look = command_line.Look;
  batch.PrintWritten = !command_line.Quiet;
  return batch;
}

bool RunBatch(const Batch& batch) {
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
        std::optional<FileResult> result =
            RefuseOverwritingAnInput(batch.Outputs[i], batch.OutputDescriptor, input_ids);
        if (!result) {
          ConversionOptions options = batch.Options;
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
        meter.PrintNote(name + ": " + QuoteControlCharacters(note));
      }
      if (result.Written && !batch.PrintWritten) return;
      if (!meter.PrintLine(name + ": " + QuoteControlCharacters(result.Message)) && !lines_lost) {
        lines_lost = true;
        const int error = LastWriteError();
        meter.PrintNote("pelmora-cli: " + ToUtf8(texts::ResultLinesLost(SystemErrorText(error))));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  return all_written && !lines_lost;
}

}  // namespace pelmora::cli
