#include "dev_context.h"

// A second demo account, so a second client on this machine (started with another HOME folder) can share a
// room with the first one and see its rooms and pushes.
KIVO_DEV_ROUTES(second_player) {
    kivo::dev::DevContext &ctx = context;
    const QString id = QStringLiteral("20010");
    const QString phone = QStringLiteral("13800138001");
    if (ctx.users.contains(id))
        return;
    QJsonObject player = ctx.newUser(phone);
    // A fixed id, kept out of the numbers new sign-ups get.
    ctx.users.remove(player.value("id").toString());
    --ctx.nextUserNumber;
    player["id"] = id;
    player["nickname"] = QStringLiteral("柯沃队友");
    player["nicknameCode"] = QStringLiteral("2010");
    player["inviteCode"] = QStringLiteral("KIVO10");
    ctx.users.insert(id, player);
    ctx.passwords.insert(phone, kivo::dev::kDemoPassword);
}
