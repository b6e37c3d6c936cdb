#pragma once
// How an SDK task ended, as its continuation sees it. Only RanToCompletion counts as completed.

namespace Platform::Sdk {

enum class TaskStatus { RanToCompletion, Faulted, Canceled };

const char* ToString(TaskStatus status);  // "RanToCompletion", "Faulted", "Canceled"

}  // namespace Platform::Sdk
