/*
 * Runs a task without a result and fails the test unless it completed before control came back;
 * the shared flag outlives a late finish.
 */
#include "support/recording_key_value_store.h"

#include <gtest/gtest.h>

namespace audio_test {

void finishNow(QCoro::Task<> task) {
    auto done = std::make_shared<bool>(false);
    auto run = [](QCoro::Task<> inner, std::shared_ptr<bool> flag) -> QCoro::Task<> {
        co_await inner;
        *flag = true;
    };
    run(std::move(task), done);
    if (!*done) ADD_FAILURE() << "the task did not complete at once";
}

}  // namespace audio_test
