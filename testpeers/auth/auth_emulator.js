// Starts the identity service's local emulator (from the npm package firebase-tools) on loopback,
// on a port chosen by the system, without the CLI's hub, logging and update checks, so it starts
// offline in a few seconds. Prints "port <n>" once listening; stops on SIGTERM or SIGINT.
//
//   node auth_emulator.js <firebase-tools folder> [project id] [port, default: chosen by the system]
"use strict";

const path = require("path");

const toolsDir = process.argv[2];
const projectId = process.argv[3] || "demo-virnak";
const port = Number(process.argv[4] || 0);
if (!toolsDir) {
  console.error("usage: node auth_emulator.js <firebase-tools folder> [project id]");
  process.exit(2);
}

const { createApp } = require(path.join(toolsDir, "lib", "emulator", "auth", "server.js"));

createApp(projectId)
  .then((app) => {
    const server = app.listen(port, "127.0.0.1", () => {
      console.log(`port ${server.address().port}`);
    });
    const stop = () => server.close(() => process.exit(0));
    process.on("SIGTERM", stop);
    process.on("SIGINT", stop);
  })
  .catch((error) => {
    console.error(`auth emulator failed: ${error}`);
    process.exit(1);
  });
