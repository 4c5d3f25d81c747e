#include "export/export_files.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/fatal.h"
#include "common/output_file.h"
#include "common/run_context.h"
#include "export/html_report.h"

namespace tallix {
namespace {

// Names tried for the temporary file before the run gives up on the directory.
constexpr int kTemporaryNameTries = 100;

struct TemporaryFile {
  OutputFile file;
  std::string name;
};

// A temporary file beside `name`, hidden from a listing: ".LEAF.N.tmp" in its directory.
std::optional<TemporaryFile> CreateBeside(const RunContext& ctx, std::string_view name) {
  const std::size_t leaf_at = name.find_last_of("\\/:") + 1;  // npos + 1 is 0
  for (int number = 1; number <= kTemporaryNameTries; ++number) {
    std::string temporary = std::string(name.substr(0, leaf_at)) + "." +
                            std::string(name.substr(leaf_at)) + "." + std::to_string(number) +
                            ".tmp";
    if (std::optional<OutputFile> file = OutputFile::CreateNew(ctx, temporary)) {
      return TemporaryFile{std::move(*file), std::move(temporary)};
    }
  }
  return std::nullopt;
}

void WriteInPlace(const RunContext& ctx, std::string_view host_name, std::string_view text) {
  const std::optional<std::string> name = ctx.fs.DosPath(host_name);
  if (!name) StopWithErrorBox(ctx, DosError::kPathNotFound, host_name, false, FileStep::kCreate);
  // The last step puts the file in place whatever the name holds: the log is refused first.
  if (ctx.fs.IsProtected(*name)) {
    StopWithErrorBox(ctx, DosError::kAccessDenied, *name, false, FileStep::kCreate);
  }
  std::optional<TemporaryFile> temporary = CreateBeside(ctx, *name);
  if (!temporary) StopWithErrorBox(ctx, DosError::kAccessDenied, *name, false, FileStep::kCreate);
  temporary->file.WriteBytes(text);
  temporary->file.Close();
  if (const DosError error = ctx.fs.ReplaceFile(temporary->name, *name); error != DosError::kOk) {
    (void)ctx.fs.Erase(temporary->name);
    StopWithErrorBox(ctx, error, *name, false, FileStep::kCreate);
  }
}

}  // namespace

void WriteExports(const RunContext& ctx, const nlohmann::ordered_json& document) {
  const RunOptions& options = ctx.options;
  if (!options.json_file.empty()) {
    const std::string text = document.dump() + "\n";
    if (options.json_file == kStandardOutputName) {
      OutputFile out = OutputFile::StandardOutput(ctx);
      out.WriteBytes(text);
      out.Close();
    } else {
      WriteInPlace(ctx, options.json_file, text);
    }
  }
  if (!options.html_file.empty()) WriteInPlace(ctx, options.html_file, RenderHtmlReport(document));
}

}  // namespace tallix
