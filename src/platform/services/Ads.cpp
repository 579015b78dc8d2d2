/*
 * Counts calls in two atomics and does nothing else, so calls made from several threads at once
 * are each counted.
 */
#include "platform/services/Ads.h"

#include <atomic>

namespace snapfit {
namespace {
std::atomic<int> g_initCount{0};
std::atomic<int> g_showCount{0};
}  // namespace

void Ads::Initialize() { ++g_initCount; }
void Ads::ShowInterstitial() { ++g_showCount; }
int Ads::initCount() { return g_initCount.load(); }
int Ads::showCount() { return g_showCount.load(); }
void Ads::ResetCounts() {
  g_initCount = 0;
  g_showCount = 0;
}

}  // namespace snapfit
