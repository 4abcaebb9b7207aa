// Starts the identity service's local emulator (from the npm package firebase-tools) on loopback,
// on a port chosen by the system, without the CLI's hub, logging and update checks, so it starts
// offline in a few seconds. Prints "port <n>" once listening; stops on SIGTERM or SIGINT.
// A port given that another program holds gives way to one chosen by the system.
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
    let server = null;
    const listen = (wanted) => {
      server = app.listen(wanted, "127.0.0.1", () => {
        console.log(`port ${server.address().port}`);
      });
      server.once("error", (error) => {
        if (error.code === "EADDRINUSE" && wanted !== 0) {
          console.error(`port ${wanted} is taken; listening on another`);
          listen(0);
        } else {
          console.error(`auth emulator failed: ${error}`);
          process.exit(1);
        }
      });
    };
    listen(port);
    const stop = () => server.close(() => process.exit(0));
    process.on("SIGTERM", stop);
    process.on("SIGINT", stop);
  })
  .catch((error) => {
    console.error(`auth emulator failed: ${error}`);
    process.exit(1);
  });
