// The 64 mask kernels, entry i the variant whose bits are i, generated from one template.
#include <array>
#include <cstddef>
#include <utility>

#include "qualifier/qualifier_kernel.h"
#include "qualifier/qualifier_kernel_variant.h"

namespace {

template <size_t... kIndices>
constexpr std::array<QualifierKernel, sizeof...(kIndices)> MakeQualifierKernelTable(
    std::index_sequence<kIndices...>) {
  return {QualifierKernelAt<static_cast<int>(kIndices)>()...};
}

}  // namespace

constinit const std::array<QualifierKernel, 64> QualifierKernelTable =
    MakeQualifierKernelTable(std::make_index_sequence<64>{});
