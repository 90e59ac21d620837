#include "data_package.h"

#include <charconv>
#include <utility>

namespace tavlo {

namespace {

constexpr std::string_view kFirstLine = "tavlo-penka data 1\n";

}  // namespace

DataPackage::DataPackage(PackageBytes bytes) : bytes_(std::move(bytes)) {
    valid_ = readTable();
    if (!valid_) files_.clear();
}

bool DataPackage::readTable() {
    const std::span<const std::uint8_t> bytes = bytes_.bytes;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!text.starts_with(kFirstLine)) return false;
    std::size_t at = kFirstLine.size();
    std::size_t total = 0;
    while (true) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) return false;
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (line.empty()) break;
        const std::size_t space = line.find(' ');
        if (space == 0 || space == std::string_view::npos) return false;
        const std::string_view size = line.substr(space + 1);
        Entry entry{std::string(line.substr(0, space)), total, 0};
        const auto [last, error] = std::from_chars(size.data(), size.data() + size.size(), entry.size);
        if (size.empty() || error != std::errc() || last != size.data() + size.size()) return false;
        if (entry.size > bytes.size() - total) return false;
        total += entry.size;
        files_.push_back(std::move(entry));
    }
    if (total != bytes.size() - at) return false;
    for (Entry& entry : files_) entry.offset += at;
    return true;
}

std::optional<std::span<const std::uint8_t>> DataPackage::file(std::string_view name) const {
    for (const Entry& entry : files_) {
        if (entry.name == name) return bytes_.bytes.subspan(entry.offset, entry.size);
    }
    return std::nullopt;
}

}  // namespace tavlo
