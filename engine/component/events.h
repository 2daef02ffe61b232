// The component's event types. Every event gets the component as Sender;
// answers are reference parameters that hold a fixed value before the
// handler runs (see the Notify operations of TZFBaseArchiver). An empty
// std::function is an unassigned event.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/component/enumerations.h"

namespace tolmera::engine {

// Forward declaration only: each event takes the component as a reference, so these signatures do
// not need its full definition.
class TZFBaseArchiver;

using TNotifyEvent = std::function<void(TZFBaseArchiver& Sender)>;

using TZFFileProgressEvent =
    std::function<void(TZFBaseArchiver& Sender, const std::u16string& FileName, double Progress,
                       TZFProcessOperation Operation, TZFProgressPhase ProgressPhase, bool& Cancel)>;

using TZFProgressEvent = std::function<void(TZFBaseArchiver& Sender, double Progress, TZFProcessOperation Operation,
                                            TZFProgressPhase ProgressPhase, bool& Cancel)>;

using TZFCopyTempFileProgressEvent =
    std::function<void(TZFBaseArchiver& Sender, double Progress, TZFProgressPhase ProgressPhase, bool& Cancel)>;

using TZFConfirmOverwriteEvent = std::function<void(TZFBaseArchiver& Sender, const std::u16string& SourceFileName,
                                                    std::u16string& DestFileName, bool& Confirm)>;

using TZFConfirmProcessFileEvent = std::function<void(TZFBaseArchiver& Sender, const std::u16string& FileName,
                                                      TZFProcessOperation Operation, bool& Confirm)>;

using TZFOnPasswordEvent = std::function<void(TZFBaseArchiver& Sender, const std::u16string& FileName,
                                              std::string& NewPassword, bool& SkipFile)>;

using TZFProcessFileFailureEvent =
    std::function<void(TZFBaseArchiver& Sender, const std::u16string& FileName, TZFProcessOperation Operation,
                       int32_t NativeError, int32_t ErrorCode, const std::u16string& ErrorMessage, TZFAction& Action)>;

using TZFOnRequestBlankVolumeEvent =
    std::function<void(TZFBaseArchiver& Sender, int32_t VolumeNumber, std::u16string& VolumeFileName, bool& Cancel)>;

using TZFOnRequestFirstVolumeEvent =
    std::function<void(TZFBaseArchiver& Sender, std::u16string& VolumeFileName, bool& Cancel)>;

using TZFOnRequestLastVolumeEvent =
    std::function<void(TZFBaseArchiver& Sender, std::u16string& VolumeFileName, bool& Cancel)>;

// VolumeNumber counts from 1 here (volume index + 1).
using TZFOnRequestMiddleVolumeEvent =
    std::function<void(TZFBaseArchiver& Sender, int32_t VolumeNumber, std::u16string& VolumeFileName, bool& Cancel)>;

using TZFOnDiskFullEvent = std::function<void(TZFBaseArchiver& Sender, int32_t VolumeNumber,
                                              const std::u16string& VolumeFileName, bool& Cancel)>;

using TZFOnStoreFileEvent = std::function<void(TZFBaseArchiver& Sender, std::u16string& FileName, uint32_t& FileAttr,
                                               std::string& Comment, const std::u16string& OriginalFileName)>;

using TZFOnExtractFileEvent = std::function<void(TZFBaseArchiver& Sender, std::u16string& FileName,
                                                 uint32_t& FileAttr, const std::string& Comment)>;

}  // namespace tolmera::engine
