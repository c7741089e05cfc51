#pragma once
// The number of the run-time error a step raises; 0 when it raises none.
#include "platform/basic/RuntimeError.h"

template <class Step>
int RaisedNumber(Step&& step)
{
    try {
        step();
    } catch (const basic::RuntimeError& e) {
        return e.number();
    }
    return 0;
}
