// A standalone driver for fuzz targets, for builds without libFuzzer: runs every file of a seed
// corpus through LLVMFuzzerTestOneInput, then a fixed number of deterministic mutations of them.
//
//   fuzz_target [--runs N] [--seed S] [--max-seconds T] [--max-length L] CORPUS_DIR...
//
// The same seed and corpus give the same inputs, so a crash found here reproduces by running the
// same command again. --max-seconds only bounds a slow (sanitizer) build; it asserts nothing.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

/// Pieces of the script language worth splicing in: openers without their closers, deep
/// nesting, literals at their limits.
const char* const kDictionary[] = {"(", ")", "{", "}", "[", "]", "<<", ">>", "`", "\"", "\\", "$a",
    "$a[", ";", ",", "proc ", "global ", "int ", "string ", "vector ", "float ", "if (", "else ",
    "while (", "for (", " in ", "do ", "switch (", "case ", "default:", "return ", "break;",
    "continue;", "/*", "*/", "//", "\n", "-5", "-.5", "1e3", "0x", "2147483648", "-flag ",
    "ball.tx", "|a|b", "vtx[0:3]", "++", "--", "+=", "?", ":", "^", "&&", "||", "!", "==", "=",
    ".x", "eval ", "catch(", "source "};

struct Options {
    long runs = 20000;
    unsigned seed = 1;
    double maxSeconds = 15.0;
    size_t maxLength = 4096;
    std::vector<std::string> corpusDirs;
};

bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "fuzz: %s needs a value\n", name);
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--runs" || arg == "--seed" || arg == "--max-seconds" || arg == "--max-length") {
            const char* text = value(arg.c_str());
            if (text == nullptr)
                return false;
            char* end = nullptr;
            double number = std::strtod(text, &end);
            if (end == text || *end != '\0' || number < 0) {
                std::fprintf(
                    stderr, "fuzz: %s: '%s' is not a non-negative number\n", arg.c_str(), text);
                return false;
            }
            if (arg == "--runs")
                options.runs = static_cast<long>(number);
            else if (arg == "--seed")
                options.seed = static_cast<unsigned>(number);
            else if (arg == "--max-seconds")
                options.maxSeconds = number;
            else
                options.maxLength = std::max<size_t>(1, static_cast<size_t>(number));
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "fuzz: unknown option %s\n", arg.c_str());
            return false;
        } else {
            options.corpusDirs.push_back(arg);
        }
    }
    return true;
}

std::vector<std::string> readCorpus(const std::vector<std::string>& dirs)
{
    std::vector<std::string> inputs;
    for (const std::string& dir : dirs) {
        std::error_code error;
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
            if (entry.is_regular_file(error))
                files.push_back(entry.path());
        }
        if (error)
            std::fprintf(stderr, "fuzz: cannot read corpus folder %s: %s\n", dir.c_str(),
                error.message().c_str());
        std::sort(files.begin(), files.end()); // a stable order keeps runs reproducible
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            inputs.emplace_back(
                std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return inputs;
}

void run(const std::string& input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

std::string mutate(const std::vector<std::string>& corpus, std::mt19937& random, size_t maxLength)
{
    auto pick = [&](size_t bound) { return bound == 0 ? size_t(0) : size_t(random() % bound); };
    std::string input = corpus.empty() ? std::string() : corpus[pick(corpus.size())];
    int steps = 1 + static_cast<int>(pick(4));
    for (int step = 0; step < steps; ++step) {
        size_t at = pick(input.size() + 1);
        switch (pick(7)) {
        case 0: // flip a byte
            if (!input.empty())
                input[pick(input.size())] = static_cast<char>(random());
            break;
        case 1: // insert a random byte
            input.insert(input.begin() + at, static_cast<char>(random()));
            break;
        case 2: { // erase a range
            size_t count = pick(std::min<size_t>(16, input.size() - at) + 1);
            input.erase(at, count);
            break;
        }
        case 3: // insert a piece of the language
            input.insert(at, kDictionary[pick(std::size(kDictionary))]);
            break;
        case 4: { // repeat a piece many times: deep nesting, long chains
            std::string piece = kDictionary[pick(std::size(kDictionary))];
            size_t count = 1 + pick(400);
            std::string repeated;
            for (size_t i = 0; i < count; ++i)
                repeated += piece;
            input.insert(at, repeated);
            break;
        }
        case 5: { // splice a part of another input
            if (corpus.empty())
                break;
            const std::string& other = corpus[pick(corpus.size())];
            size_t from = pick(other.size() + 1);
            input.insert(at, other.substr(from, pick(other.size() - from + 1)));
            break;
        }
        default: // duplicate a range in place
            if (!input.empty()) {
                size_t from = pick(input.size());
                input.insert(
                    at, input.substr(from, 1 + pick(std::min<size_t>(64, input.size() - from))));
            }
            break;
        }
    }
    if (input.size() > maxLength)
        input.resize(maxLength);
    return input;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options))
        return 2;
    std::vector<std::string> corpus = readCorpus(options.corpusDirs);
    std::printf("fuzz: %zu corpus inputs, %ld mutations, seed %u\n", corpus.size(), options.runs,
        options.seed);
    std::fflush(stdout);
    for (const std::string& input : corpus)
        run(input);

    std::mt19937 random(options.seed);
    auto start = std::chrono::steady_clock::now();
    long done = 0;
    for (; done < options.runs; ++done) {
        run(mutate(corpus, random, options.maxLength));
        if (done % 256 == 0) {
            std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
            if (elapsed.count() > options.maxSeconds)
                break;
        }
    }
    std::printf("fuzz: ran %ld mutations without a fault\n", done);
    return 0;
}
