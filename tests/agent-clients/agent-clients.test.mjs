// The real agent clients against the files Vellamor writes for them: the MCP bundle tool
// validates and unpacks the Claude extension, whose script then serves the real program;
// Claude Code and Gemini CLI, each with a private home folder, list the Vellamor server
// from the project files as connected.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const vellamor = process.env.VELLAMOR_BIN;
const writer = process.env.WRITE_AGENT_FILES;
const bin = (name) => join(process.cwd(), 'node_modules', '.bin', name);

let folder;
let project;
let env;

before(() => {
  folder = mkdtempSync(join(tmpdir(), 'vellamor-agent-clients-'));
  project = join(folder, 'project');
  env = {
    PATH: process.env.PATH,
    LANG: 'C',
    VELLAMOR_WORKSPACE: join(folder, 'workspace'),
    VELLAMOR_MEMORY_KEYCHAIN: '1',
    VELLAMOR_NO_ICLOUD: '1',
  };
  execFileSync(writer, [vellamor, folder], { env });
});

after(() => rmSync(folder, { recursive: true, force: true }));

// A home folder of its own for one client, with the given files in it.
function privateHome(name, files) {
  const home = join(folder, name);
  for (const [path, text] of Object.entries(files)) {
    mkdirSync(join(home, path, '..'), { recursive: true });
    writeFileSync(join(home, path), text);
  }
  return { ...env, HOME: home, XDG_CONFIG_HOME: join(home, '.config') };
}

function run(tool, args, options) {
  return execFileSync(bin(tool), args, { encoding: 'utf8', timeout: 120000, ...options });
}

// What the tool printed on both its outputs (Gemini CLI lists on standard error).
function runBoth(tool, args, options) {
  const result = spawnSync(bin(tool), args, { encoding: 'utf8', timeout: 120000, ...options });
  assert.equal(result.status, 0, result.stderr);
  return result.stdout + result.stderr;
}

test('mcpb unpacks the extension and validates its manifest', () => {
  const out = join(folder, 'unpacked');
  run('mcpb', ['unpack', join(folder, 'Vellamor.mcpb'), out], { env });
  assert.deepEqual(readdirSync(out).sort(), ['icon.png', 'manifest.json', 'server.js']);
  const report = run('mcpb', ['validate', join(out, 'manifest.json')], { env });
  assert.match(report, /valid/i);
  const manifest = JSON.parse(readFileSync(join(out, 'manifest.json'), 'utf8'));
  assert.equal(manifest.server.mcp_config.env.VELLAMOR_APP_EXECUTABLE, vellamor);
  assert.equal(manifest.tools.length, 22);
});

test("the extension's script serves the real program", async () => {
  const out = join(folder, 'served');
  run('mcpb', ['unpack', join(folder, 'Vellamor.mcpb'), out], { env });
  const manifest = JSON.parse(readFileSync(join(out, 'manifest.json'), 'utf8'));
  const script = manifest.server.mcp_config.args[0].replace('${__dirname}', out);
  const child = spawn('node', [script], {
    env: { ...env, ...manifest.server.mcp_config.env },
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  let output = '';
  child.stdout.on('data', (chunk) => (output += chunk));
  child.stdin.end(
    '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18",' +
      '"capabilities":{},"clientInfo":{"name":"test","version":"1"}}}\n' +
      '{"jsonrpc":"2.0","method":"notifications/initialized"}\n' +
      '{"jsonrpc":"2.0","id":2,"method":"tools/list"}\n',
  );
  const code = await new Promise((resolve) => child.on('close', resolve));
  assert.equal(code, 0);
  const answer = output
    .split('\n')
    .filter((line) => line !== '')
    .map((line) => JSON.parse(line))
    .find((message) => message.id === 2);
  assert.equal(answer.result.tools.length, 22);
});

test('Claude Code lists the project server as connected', () => {
  // The user's approval of the project's servers, as Claude Code stores it.
  const home = privateHome('claude-home', {
    '.claude/settings.json': JSON.stringify({ enableAllProjectMcpServers: true }),
  });
  home.CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC = '1';
  const listing = run('claude', ['mcp', 'list'], { cwd: project, env: home });
  assert.match(listing, /^vellamor: .*--mcp - .*Connected/m, listing);
  assert.match(listing, /^other: /m, listing);
});

test('Gemini CLI lists the project server as connected', () => {
  // The user's trust in the project folder, as Gemini CLI stores it.
  const home = privateHome('gemini-home', {
    '.gemini/trustedFolders.json': JSON.stringify({ [project]: 'TRUST_FOLDER' }),
    '.gemini/settings.json': JSON.stringify({
      general: { disableAutoUpdate: true, disableUpdateNag: true },
      privacy: { usageStatisticsEnabled: false },
    }),
  });
  const listing = runBoth('gemini', ['mcp', 'list'], { cwd: project, env: home });
  assert.match(listing, /vellamor: .*--mcp \(stdio\) - Connected/, listing);
  assert.match(listing, /other: /, listing);
});
