// Named checks of a browser test: each runs to its end or its first failed expectation, prints
// "ok NAME" or "FAIL NAME: why"; report() prints "N passed, N failed" and ends the process with
// the count of failures as its failure.
const results = [];

export async function check(name, body) {
  try {
    await body();
    results.push({name, ok: true});
    console.log(`ok   ${name}`);
  } catch (e) {
    results.push({name, ok: false});
    console.log(`FAIL ${name}: ${e && e.stack ? e.stack : e}`);
  }
}

export function expect(condition, message) {
  if (!condition) throw new Error(message);
}

export function report() {
  const failed = results.filter((r) => !r.ok).length;
  console.log(`${results.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}
