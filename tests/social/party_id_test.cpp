/*
 * Generates 200 party ids and checks that each is a 36-character version 4 UUID in lower-case hex,
 * and that the set of them holds no repeat.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include "state/party_state.h"

TEST(GenerateSecurePartyId, isAVersion4UuidInLowerCase) {
    static const QRegularExpression form(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString id = social::generateSecurePartyId();
        ASSERT_EQ(id.size(), 36);
        EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200);
}
