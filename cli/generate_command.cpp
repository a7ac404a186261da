// `strutwise generate`: builds the synthetic track and saves it.
#include "cli/generate_command.h"

#include <charconv>
#include <system_error>

#include "cli/exit_codes.h"
#include "cli/track_steps.h"
#include "generator/track_generator.h"

namespace vk {

namespace {

// One side of the size. All of the text must be digits of a number in range, so "", "+64", "64 ",
// "0" and "8193" give nothing, as does a number too large for int32.
std::optional<std::int32_t> ParseSide(std::string_view text) {
    std::int32_t value = 0;
    const char* const end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end || value < 1 || value > kMaxTerrainSide) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<TerrainSize> ParseTerrainSize(std::string_view text) {
    // Splits at the first x only. In "64x64x2" the second part is "64x2", which ParseSide refuses;
    // "x64" fails on its empty first part.
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) {
        return std::nullopt;
    }
    const auto columns = ParseSide(text.substr(0, x));
    const auto rows = ParseSide(text.substr(x + 1));
    if (!columns || !rows) {
        return std::nullopt;
    }
    return TerrainSize{*columns, *rows};
}

int RunGenerate(const GenerateArgs& args, std::ostream& out, std::ostream& err) {
    GeneratorOptions options;
    options.seed = args.seed;
    options.columns = args.columns;
    options.terrain = args.terrain;
    options.terrainColumns = args.terrainColumns;
    options.terrainRows = args.terrainRows;

    TrackDocument doc;
    {
        // The inner block ends the note's life before the save begins, so it covers the generation
        // alone.
        const SlowStepNote note(err, "generating the track");
        doc = GenerateTrack(options);
    }
    if (!SaveTrackForCommand(doc, args.output, err)) {
        return kExitTrackFailure;
    }
    ReportSavedFile(args.output, out);
    return kExitSuccess;
}

}  // namespace vk
