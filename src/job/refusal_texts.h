#pragma once
// The reasons the preparation refuses a job, shared by its checks and by the
// check that runs them without sending.
#include "app/text.h"

namespace orvex {

inline const Text noimagetext{"没有图片", "No image"};
inline const Text toolargetext{"尺寸超出机器雕刻范围", "The size exceeds the range of machine engraving"};
// Items without an extent, or whose point list holds nothing to burn: a
// silent stop would leave the user waiting for a job that never starts.
inline const Text nothingtoengravetext{"没有可雕刻的内容", "Nothing to engrave"};
inline const Text toomanypacketstext{"数据超出范围，无法雕刻(最大 wifi:62MB , 蓝牙:10MB)",
                                     "The data is out of range and cannot be engraved(max wifi:62MB , bt-10MB)"};

}  // namespace orvex
