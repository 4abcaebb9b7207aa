#pragma once

#include "services/voice/game_knowledge.h"

namespace companion {

/// Puts a knowledge record in use for one test and restores the built-in record afterwards.
class KnowledgeScope {
public:
    explicit KnowledgeScope(GameKnowledge record) { GameKnowledge::setCurrent(std::move(record)); }
    KnowledgeScope() : KnowledgeScope(GameKnowledge::builtIn()) {}
    ~KnowledgeScope() { GameKnowledge::setCurrent(GameKnowledge::builtIn()); }
    KnowledgeScope(const KnowledgeScope&) = delete;
    KnowledgeScope& operator=(const KnowledgeScope&) = delete;
};

}  // namespace companion
